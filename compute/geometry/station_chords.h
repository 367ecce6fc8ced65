// The chord of every blade station from the design's circulation: the
// velocity triangle of each station (forward-speed or tip-speed form), the
// Kutta-Joukowski chord and its thickness-to-chord ratio.
#pragma once

#include "compute/base/engine_state.h"

constexpr int kStations = kMaxBladeStations + 1;  // station arrays, element 0 unused

// What the chord sweep of a pass hands to its section sweep: the inflow
// angle beta [rad] and the resultant speed W [m/s] of every station.
struct StationInflow {
    float beta[kStations] = {};
    float W[kStations] = {};
};

// Chord of every station from the circulation (step 3 of a geometry pass):
// coefficients a_n of G = Gamma/(pi D U), velDefect w and design lift cl
// (scaled by `scale`) per station, U [m/s] the speed the design's
// velocities are fractions of, D [m]. Fills chords [m], tc, the stations'
// inflow and shape_.TSTA where the deck gave no thickness. Returns 0, -5
// for a negative chord, or 1 for a loaded station without lift.
int ComputeChords(float* coefficients, float* velDefect, float V, float* cl, float* chords, float D,
                  int thicknessGiven, float* defaultTc, float scale, float* tc, int* chordIncreased,
                  StationInflow& inflow);
