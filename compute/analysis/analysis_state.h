// What the performance analysis keeps of a case: the blade geometry as the
// deck gives it, the stations, the sweep and the loads of the current block.
#pragma once

#include "compute/analysis/perf_station.h"
#include "compute/analysis/perf_stations.h"
#include "compute/base/engine_state.h"
#include "compute/fns_prop.h"
#include "compute/lifting_line/lifting_line.h"

constexpr int kMaxGeometryPoints = kMaxBladeStations;

// The geometry of the case as the deck gives it (indexed from 1).
struct BladeGeometry {
    int count = 0;
    float referenceRadius = 0;  // percent of the tip radius
    float referenceAngle = 0;   // radians
    float x[kMaxGeometryPoints + 1] = {};
    float chordByD[kMaxGeometryPoints + 1] = {};
    float camber[kMaxGeometryPoints + 1] = {};
    float tbyc[kMaxGeometryPoints + 1] = {};
    float twistDeg[kMaxGeometryPoints + 1] = {};
    float activityFactor = 0;     // as reported: prescribed, else computed
    float ownActivityFactor = 0;  // computed from the chords as the deck gives them
    // The same geometry at the grid points i = 1..NUM-1 (chord also at the
    // hub and tip): chord/D, scaled to a prescribed activity factor, and
    // twist in degrees. The stations take them in metres and radians once
    // the first operating block gives the diameter.
    float stationChordByD[kGridSize] = {};
    float stationTwistDeg[kGridSize] = {};
};

// Advance ratio, speed and rotation of one point of the sweep.
struct SweepPoint {
    StationFlow flow;
    float revolutions = 0;  // per second
};

// Loads of one advance ratio (indexed from 1).
struct LoadList {
    float loads[kMaxLoads + 1] = {};    // as given: coefficients or dimensional
    float angles[kMaxLoads + 1] = {};   // the same list in radians (ANGLE mode)
    float targets[kMaxLoads + 1] = {};  // target coefficients
    float ct[kMaxLoads + 1] = {};
    float cp[kMaxLoads + 1] = {};
};

// One analysed point of an advance ratio run on a worker thread: what its
// report shows (the stations and the wake angles of the grid points).
struct ReportedPoint {
    PointResult result;
    PerfStations stations;
    float wakeAngles[kGridSize] = {};
};

// The analysis state of one thread, kept between runs as the common blocks
// are: the blade geometry, the stations, the representative section, the
// lifting line's work arrays, the loads and the sweep of the current block.
// A worker thread that analyses an advance ratio starts from a whole copy
// of its caller's.
struct AnalysisState {
    BladeGeometry geometry;
    PerfStations stations;
    PerfStations section;
    LiftingLineWork liftingLine;
    LoadList loadList;
    float startAngles[kMaxAdvanceRatios + 1] = {};
    SweepPoint sweep[kMaxAdvanceRatios + 1] = {};
    StationFlow sweepFlows[kMaxAdvanceRatios + 1] = {};
};
