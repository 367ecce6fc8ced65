#include "compute/numerics/wake_acceleration.h"

#include <algorithm>
#include <cmath>

namespace {

// Columns of dF whose remaining norm (after the earlier columns are taken
// out) falls below this fraction of their own are dependent: dropped.
constexpr double kDependentColumn = 1e-8;

}  // namespace

WakeAngleAccelerator::WakeAngleAccelerator(float relaxation, float maxStep, float growth,
                                           int maxGrowths)
    : relaxation_(relaxation), maxStep_(maxStep), growth_(growth), maxGrowths_(maxGrowths) {}

void WakeAngleAccelerator::restart() {
    forget();
    growths_ = 0;
    stagnant_ = -1;
}

void WakeAngleAccelerator::forget() {
    stored_ = 0;
    newest_ = 0;
    hasLast_ = false;
}

bool WakeAngleAccelerator::step(const float* beta, const float* g, int count, int monitorFrom,
                                float* next) {
    const int n = std::min(count, kMaxAngles);
    double f[kMaxAngles] = {};
    double norm = 0.0;
    for (int i = 0; i < n; ++i) {
        f[i] = static_cast<double>(g[i]) - static_cast<double>(beta[i]);
        if (i >= monitorFrom) norm = std::max(norm, std::fabs(f[i]));
    }
    if (hasLast_ && norm > growth_ * lastNorm_) {
        ++growths_;
        forget();
    }
    // A residual that has not fallen by a tenth in kStagnantPasses passes
    // stagnates: no fixed point near, the secants only wander.
    if (norm < 0.9 * bestNorm_ || stagnant_ < 0) {
        bestNorm_ = norm;
        stagnant_ = 0;
    } else if (++stagnant_ >= kStagnantPasses) {
        growths_ = maxGrowths_;
    }
    if (growths_ >= maxGrowths_) forget();
    if (hasLast_) {
        newest_ = (stored_ == 0) ? 0 : (newest_ + 1) % kMemory;
        stored_ = std::min(stored_ + 1, kMemory);
        for (int i = 0; i < n; ++i) {
            dB_[newest_][i] = static_cast<double>(beta[i]) - lastBeta_[i];
            dF_[newest_][i] = f[i] - lastF_[i];
        }
    }
    for (int i = 0; i < n; ++i) {
        lastBeta_[i] = beta[i];
        lastF_[i] = f[i];
    }
    lastNorm_ = norm;
    hasLast_ = true;
    if (stored_ == 0) return false;

    // gamma = argmin ||f - dF gamma||_2 by modified Gram-Schmidt, dF = Q R,
    // the newest column first; dependent columns are left out (gamma 0).
    double q[kMemory][kMaxAngles] = {};
    double r[kMemory][kMemory] = {};
    int column[kMemory] = {};
    int kept = 0;
    for (int c = 0; c < stored_; ++c) {
        const int j = (newest_ - c + kMemory) % kMemory;
        double v[kMaxAngles];
        double own = 0.0;
        for (int i = 0; i < n; ++i) {
            v[i] = dF_[j][i];
            own += v[i] * v[i];
        }
        for (int p = 0; p < kept; ++p) {
            double dot = 0.0;
            for (int i = 0; i < n; ++i) dot += q[p][i] * v[i];
            r[p][kept] = dot;
            for (int i = 0; i < n; ++i) v[i] -= dot * q[p][i];
        }
        double rest = 0.0;
        for (int i = 0; i < n; ++i) rest += v[i] * v[i];
        if (!(rest > kDependentColumn * kDependentColumn * own) || !(own > 0.0)) continue;
        const double length = std::sqrt(rest);
        for (int i = 0; i < n; ++i) q[kept][i] = v[i] / length;
        r[kept][kept] = length;
        column[kept] = j;
        ++kept;
    }
    double gamma[kMemory] = {};
    for (int p = 0; p < kept; ++p) {
        double dot = 0.0;
        for (int i = 0; i < n; ++i) dot += q[p][i] * f[i];
        gamma[p] = dot;
    }
    for (int p = kept - 1; p >= 0; --p) {
        for (int s = p + 1; s < kept; ++s) gamma[p] -= r[p][s] * gamma[s];
        gamma[p] /= r[p][p];
    }

    double delta[kMaxAngles];
    double largest = 0.0;
    bool finite = true;
    for (int i = 0; i < n; ++i) {
        double d = relaxation_ * f[i];
        for (int p = 0; p < kept; ++p)
            d -= (dB_[column[p]][i] + relaxation_ * dF_[column[p]][i]) * gamma[p];
        delta[i] = d;
        finite = finite && std::isfinite(d);
        largest = std::max(largest, std::fabs(d));
    }
    if (!finite) {
        forget();
        return false;
    }
    const double scale = largest > maxStep_ ? maxStep_ / largest : 1.0;
    for (int i = 0; i < n; ++i)
        next[i] = static_cast<float>(static_cast<double>(beta[i]) + scale * delta[i]);
    return true;
}
