// The convergence test of the blade-angle search, run after every converged
// wake solution of an operating point with a thrust or power target.
#pragma once

#include "compute/analysis/blade_angle_search.h"
#include "compute/analysis/perf_stations.h"
#include "compute/analysis/wrap_around.h"

class Get_Performance_CLCD;

// Blade-angle tries allowed per operating point.
constexpr int kMaxBladeAngleTries = 25;

// The search's tolerance: a computed coefficient within
// kSearchAbsoluteTolerance of its target, or within kSearchRelativeTolerance
// of it, meets it. For targets below 0.05 the absolute bound is the wider
// one (more than 1 %).
constexpr float kSearchAbsoluteTolerance = 0.0005f;
constexpr float kSearchRelativeTolerance = 0.01f;

// True when `computed` meets `target` within the search's tolerance.
bool MeetsSearchTolerance(float computed, float target);

// The range flags that end a blade-angle search below the tip-speed form's
// advance ratio: those of the last wake pass (`all`) over the outer half of
// the blade (stations s).
AlphaRangeFlags SearchRangeFlags(const PerfStations& s, const AlphaRangeFlags& all);

// Counters and flags of the search at one operating point; the analysis
// resets them (and sets firstTry) before the point's first wake solution.
struct PointSearchState {
    int iterations = 0;        // tries after the first solution
    int wakeUnconverged = 0;   // some wake of this point hit the pass limit
    int unconvergedTries = 0;  // tries in a row made while that holds
    int gaveUp = 0;            // more than 10 such tries
    int firstTry = 1;
    int notpos = 0;
};

// Compares the computed coefficient of load *k (cp[*k], or ct[*k] when
// `mode` equals `thrustWord`) with targets[*k]. Converged
// (MeetsSearchTolerance): returns false. Otherwise counts the try, chooses
// the next blade angle (bladeAngle, offset) and re-initialises the lift
// distribution of the stations for it; returns false when the search must
// stop (target not reachable, given up, more than *limit tries, or
// oscillating around the target), true while it goes on. Leaves the compared values in *computed,
// *target and the relative deviation in *relative.
bool Check_CtCp_Convergence(const Get_Performance_CLCD* look, PerfStations* stations,
                            const float* cp, const float* ct, const float* targets, const int* k,
                            float* computed, float* target, float* relative, const char* mode,
                            const char* thrustWord, PointSearchState* search, const int* limit,
                            float* bladeAngle, float* offset, const float* referenceAngle,
                            const AlphaRangeFlags* range, const float* baseStep,
                            WrapAround<float>* ring);
