#include "compute/numerics/fixed_point_newton.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int kMax = kGridSize;

// f = g(x) - x; false if g stopped or gave a value that is not finite.
bool residual(const FixedPointMap& g, const float* x, int count, double* f, int* evaluations) {
    float gx[kMax];
    ++*evaluations;
    if (!g(x, gx)) return false;
    for (int i = 0; i < count; ++i) {
        f[i] = static_cast<double>(gx[i]) - static_cast<double>(x[i]);
        if (!std::isfinite(f[i])) return false;
    }
    return true;
}

double largest(const double* f, int count, int from) {
    double r = 0.0;
    for (int i = from; i < count; ++i) r = std::max(r, std::fabs(f[i]));
    return r;
}

double squares(const double* f, int count) {
    double s = 0.0;
    for (int i = 0; i < count; ++i) s += f[i] * f[i];
    return s;
}

// Solves a d = b by Gaussian elimination with partial pivoting (a by rows,
// destroyed); false if a is singular to working precision.
bool solve(double (*a)[kMax], double* b, int count, double* d) {
    double scale = 0.0;
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < count; ++j) scale = std::max(scale, std::fabs(a[i][j]));
    if (!(scale > 0.0)) return false;
    for (int k = 0; k < count; ++k) {
        int p = k;
        for (int i = k + 1; i < count; ++i)
            if (std::fabs(a[i][k]) > std::fabs(a[p][k])) p = i;
        if (!(std::fabs(a[p][k]) > 1e-12 * scale)) return false;
        if (p != k) {
            for (int j = 0; j < count; ++j) std::swap(a[k][j], a[p][j]);
            std::swap(b[k], b[p]);
        }
        for (int i = k + 1; i < count; ++i) {
            const double factor = a[i][k] / a[k][k];
            for (int j = k; j < count; ++j) a[i][j] -= factor * a[k][j];
            b[i] -= factor * b[k];
        }
    }
    for (int k = count - 1; k >= 0; --k) {
        double sum = b[k];
        for (int j = k + 1; j < count; ++j) sum -= a[k][j] * d[j];
        d[k] = sum / a[k][k];
    }
    return true;
}

}  // namespace

FixedPointNewtonResult SolveFixedPointByNewton(const FixedPointMap& g, float* x, int count,
                                               const FixedPointNewtonOptions& options) {
    FixedPointNewtonResult result;
    if (count < 1 || count > kMax) return result;
    double f[kMax];
    if (!residual(g, x, count, f, &result.evaluations)) return result;
    result.residual = largest(f, count, options.monitorFrom);
    double jacobian[kMax][kMax];
    bool haveJacobian = false;
    int slowSteps = 0;
    for (int iteration = 0; iteration < options.maxIterations; ++iteration) {
        if (result.residual < options.tolerance) break;
        // Jacobian of f by forward differences, column by column (with
        // Broyden's updates only at the start and where an updated one
        // failed).
        const bool fresh = !haveJacobian || !options.broydenUpdates;
        if (fresh) {
            for (int j = 0; j < count; ++j) {
                float shifted[kMax];
                std::copy(x, x + count, shifted);
                shifted[j] = static_cast<float>(x[j] + options.difference);
                const double h = static_cast<double>(shifted[j]) - static_cast<double>(x[j]);
                double fj[kMax];
                if (!residual(g, shifted, count, fj, &result.evaluations)) return result;
                for (int i = 0; i < count; ++i) jacobian[i][j] = (fj[i] - f[i]) / h;
            }
            haveJacobian = true;
        }
        double system[kMax][kMax];
        for (int i = 0; i < count; ++i) std::copy(jacobian[i], jacobian[i] + count, system[i]);
        double rhs[kMax], d[kMax];
        for (int i = 0; i < count; ++i) rhs[i] = -f[i];
        if (!solve(system, rhs, count, d)) {
            if (fresh) return result;
            haveJacobian = false;
            continue;
        }
        const double size = largest(d, count, 0);
        if (size > options.maxStep)
            for (int i = 0; i < count; ++i) d[i] *= options.maxStep / size;
        // Backtracking line search on the sum of squares of f.
        const double merit = squares(f, count);
        double t = 1.0;
        bool accepted = false;
        float trial[kMax];
        double ft[kMax];
        for (int halving = 0; halving <= options.lineSearchHalvings && !accepted; ++halving) {
            for (int i = 0; i < count; ++i) trial[i] = static_cast<float>(x[i] + t * d[i]);
            accepted = residual(g, trial, count, ft, &result.evaluations) &&
                       squares(ft, count) < (1.0 - 1e-4 * t) * merit;
            t *= 0.5;
        }
        if (!accepted) {
            // An updated Jacobian that leads nowhere is rebuilt once.
            if (fresh) break;
            haveJacobian = false;
            continue;
        }
        if (options.broydenUpdates) {
            // Broyden's update, J += (df - J s) s^T / (s^T s), s the step
            // taken (as stored) and df the change of f it made.
            double s[kMax], ss = 0.0;
            for (int i = 0; i < count; ++i) {
                s[i] = static_cast<double>(trial[i]) - static_cast<double>(x[i]);
                ss += s[i] * s[i];
            }
            if (ss > 0.0)
                for (int i = 0; i < count; ++i) {
                    double js = 0.0;
                    for (int j = 0; j < count; ++j) js += jacobian[i][j] * s[j];
                    const double u = (ft[i] - f[i] - js) / ss;
                    for (int j = 0; j < count; ++j) jacobian[i][j] += u * s[j];
                }
        }
        std::copy(trial, trial + count, x);
        std::copy(ft, ft + count, f);
        const double before = result.residual;
        result.residual = largest(f, count, options.monitorFrom);
        slowSteps = result.residual > (1.0 - options.slowStepGain) * before ? slowSteps + 1 : 0;
        if (options.slowStepsToGiveUp > 0 && slowSteps >= options.slowStepsToGiveUp) break;
    }
    result.converged = result.residual < options.tolerance;
    return result;
}
