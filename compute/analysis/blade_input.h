// The blade and the sweep of a performance case as the deck gives them: the
// geometry points, their values at the stations, the checks of an operating
// block and the flow of each advance ratio.
#pragma once

#include "compute/analysis/analysis_state.h"

// Reads the geometry points of the case from INPUT_FILE; false (with the
// field, value and rule in the error file) on a bad or missing record.
bool ReadBladeGeometry(BladeGeometry* g);

// Places the stations on the grid and interpolates the geometry to them:
// chord/D, camber and t/c, twist in degrees, and the activity factor from
// the chords (the chords scaled to a prescribed one).
bool PlaceStations(BladeGeometry* g, PerfStations* s);

// The stations' chords in metres for `diameter` (m), their twists in
// radians and c/r, from the geometry at the stations.
void SetStationChordsAndTwists(const BladeGeometry& g, float diameter, PerfStations* s);

// False (with field, value and rule in the error file) for a block whose
// flow record cannot be analysed.
bool CheckOperatingBlock(const OperatingBlock& b);

// Flow and rotation of advance ratio j of the block; false (with the
// reason in the error file) when the point cannot be analysed.
bool MakeSweepPoint(const OperatingBlock& b, int j, SweepPoint* point);
