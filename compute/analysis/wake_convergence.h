// One pass of the wake iteration of the performance analysis: relaxation (or
// a quasi-Newton step, wake_acceleration.h) of the wake angles towards the
// newly computed ones, the incidence and lift of every station, and the test
// whether the wake has settled.
#pragma once

#include "compute/analysis/blade_angle_search.h"
#include "compute/analysis/perf_station.h"
#include "compute/analysis/wrap_around.h"
#include "compute/base/engine_constants.h"

class Get_Performance_CLCD;
class WakeAngleAccelerator;

// Wake passes after which the iteration stops unconverged.
constexpr int kMaxWakePasses = 90;
// A wake whose largest angle change (radians) is below this has converged.
constexpr float kWakeTolerance = kWakeSettledChange;
// Quasi-Newton steps of the wake iteration (wake_acceleration.h): at most
// 2 degrees per angle and pass; a residual above 1.5 times the last pass's
// has grown, and after two growths the wake relaxes alone.
constexpr float kWakeQuasiNewtonStep = 0.0349066f;
constexpr float kWakeResidualGrowth = 1.5f;
constexpr int kWakeGrowthsBeforeRelaxing = 2;
// While the quasi-Newton steps go on, the wake is taken on to this change
// (radians, 0.01 degree).
constexpr float kWakePolishTolerance = 0.0001745f;

// What one pass leaves besides the stations' state.
struct WakePass {
    AlphaRangeFlags range;
    float largestChange = 0;  // signed change of largest magnitude, points 2..N
};

// Pass *pass (from 1): moves gspec_.BETAG (old values into gspec_.BETAOLD)
// towards newAngles[0..NUM] by at most the pass's step limit (or, with an
// accelerator, by its quasi-Newton step while the wake still moves and the
// accelerator offers one), records the
// largest change in `ring`, updates each station's incidence, range flags
// and lift, and, while the wake still moves, its Reynolds and Mach numbers.
// Returns true when the iteration should stop: the change fell below the
// tolerance (with an engaged accelerator: every point's change below
// kWakePolishTolerance), the pass limit was reached or, from pass 81 on, the
// changes oscillate.
bool Check_Wake_Convergence(const Get_Performance_CLCD* look, PerfStations* s, const int* pass,
                            const float* newAngles, const float* offset, const StationFlow* flow,
                            WrapAround<float>* ring, WakePass* result,
                            WakeAngleAccelerator* accelerator = nullptr);
