// Newton's method for a fixed point x = g(x) of a map of a few variables,
// for iterations that plain relaxation does not settle.
//
// Relaxation, x += mu (g(x) - x), contracts only where every eigenvalue of
// the map's Jacobian G = dg/dx lies inside a circle about 1 - 1/mu; where G
// has an eigenvalue beyond it (a stalled blade station whose lift rises as
// its incidence falls drives its own inflow), the iteration wanders however
// small its step. Newton's method solves f(x) = g(x) - x = 0 instead:
//
//   (G - I) d = -f(x),   x <- x + t d,
//
// with G by forward differences (one evaluation of g per variable) or, as
// an option, by Broyden's rank-one updates of J = G - I after the first
// (Broyden 1965: J += (df - J s) s^T / s^T s for a step s that changed f by
// df), the step d scaled to at most maxStep per variable, and t halved from
// 1 until the sum of squares of f falls (Armijo's test). All arithmetic in
// double.
#pragma once

#include <functional>

#include "compute/base/engine_state.h"

struct FixedPointNewtonOptions {
    int maxIterations = 8;     // Newton steps
    double difference = 1e-3;  // forward-difference step of x
    double maxStep = 0.0873;   // largest change of a variable per step
    double tolerance = 1e-4;   // converged: max |f_i| over i >= monitorFrom below it
    int monitorFrom = 0;
    int lineSearchHalvings = 4;
    // Broyden's rank-one updates of the Jacobian after each accepted step
    // instead of new differences (one evaluation of g a step instead of
    // count + 1); the Jacobian is rebuilt by differences where an updated
    // one gives no step that lowers the sum of squares.
    bool broydenUpdates = false;
    // Gives up after this many steps in a row (0: never) that each lower
    // the largest residual by less than the share slowStepGain: the solve
    // has stalled short of a fixed point (a map that is not smooth there).
    int slowStepsToGiveUp = 0;
    double slowStepGain = 0.05;
};

struct FixedPointNewtonResult {
    bool converged = false;
    int evaluations = 0;  // calls of g
    double residual = 0;  // max |f_i|, i >= monitorFrom, at the returned x
};

// Map of x[0..count-1] to g(x) into gx; answers false to stop the solve.
using FixedPointMap = std::function<bool(const float* x, float* gx)>;

// Solves x = g(x) for count <= kGridSize variables, starting from x and
// leaving in x the last accepted iterate (converged or not). Example:
//   float x[2] = {0.5f, 0.5f};  // g(x) = (cos x1, 0.5 sin x0)
//   FixedPointNewtonResult r = SolveFixedPointByNewton(
//       [](const float* v, float* g) { g[0] = std::cos(v[1]); g[1] = 0.5f * std::sin(v[0]);
//                                      return true; }, x, 2, FixedPointNewtonOptions());
//   // r.converged, x = (0.9217, 0.3983)
FixedPointNewtonResult SolveFixedPointByNewton(const FixedPointMap& g, float* x, int count,
                                               const FixedPointNewtonOptions& options);
