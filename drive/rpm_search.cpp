#include "drive/rpm_search.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

double Omega(double rpm) { return rpm * 2 * kPi / 60; }

}  // namespace

RpmSearch::RpmSearch(RpmTarget target, double value, std::function<double(double)> motorTorque,
                     double minRpm, double maxRpm, double firstRpm)
    : target_(target),
      value_(value),
      motorTorque_(std::move(motorTorque)),
      minRpm_(minRpm),
      maxRpm_(maxRpm),
      next_(std::clamp(firstRpm, minRpm, maxRpm)) {}

// The demand in the quantity the model predicts: thrust (N) for a thrust
// target, shaft torque (N m) for the others (a power P at n is the torque
// P / Omega).
double RpmSearch::Demand(double rpm) const {
    switch (target_) {
        case RpmTarget::Thrust:
            return value_;
        case RpmTarget::Power:
            return value_ / Omega(rpm);
        case RpmTarget::Torque:
            return value_;
        case RpmTarget::MotorTorque:
            return motorTorque_(rpm);
    }
    return 0;
}

double RpmSearch::Quantity(const RpmSample& s) const {
    return target_ == RpmTarget::Thrust ? s.thrustN : s.torqueNm;
}

double RpmSearch::Residual(const RpmSample& s) const { return Quantity(s) - Demand(s.rpm); }

double RpmSearch::RelativeMiss(const RpmSample& s) const {
    double scale = std::fabs(Demand(s.rpm));
    if (target_ == RpmTarget::MotorTorque) scale = std::max(scale, std::fabs(s.torqueNm));
    return Residual(s) / std::max(scale, 1e-12);
}

const RpmSample& RpmSearch::best() const { return samples_[best_]; }

// The propeller's quantity at rpm from its coefficient X / rpm^2: the last
// sample's, or the line through the last two in rpm.
double RpmSearch::Model(double rpm) const {
    const RpmSample& a = samples_.back();
    double k = Quantity(a) / (a.rpm * a.rpm);
    if (samples_.size() >= 2) {
        const RpmSample& b = samples_[samples_.size() - 2];
        const double kb = Quantity(b) / (b.rpm * b.rpm);
        if (a.rpm != b.rpm) k += (k - kb) / (a.rpm - b.rpm) * (rpm - a.rpm);
    }
    return k * rpm * rpm - Demand(rpm);
}

void RpmSearch::Add(const RpmSample& sample) {
    samples_.push_back(sample);
    const std::size_t i = samples_.size() - 1;
    if (std::fabs(RelativeMiss(sample)) < std::fabs(RelativeMiss(samples_[best_]))) best_ = i;
    const double r = Residual(sample);
    if (std::fabs(RelativeMiss(sample)) <= kTolerance) {
        best_ = i;
        outcome_ = Outcome::Converged;
        return;
    }
    if (sample.rpm >= maxRpm_ && r < 0) {
        best_ = i;
        outcome_ = Outcome::AboveReach;
        return;
    }
    if (sample.rpm <= minRpm_ && r > 0) {
        best_ = i;
        outcome_ = Outcome::BelowReach;
        return;
    }
    const double sign = r > 0 ? 1 : -1;
    sameSide_ = sign == lastSign_ ? sameSide_ + 1 : 1;
    lastSign_ = sign;
    if (samples() >= kMaxSamples) {
        outcome_ = Outcome::NotConverged;
        return;
    }
    ChooseNext();
}

void RpmSearch::ChooseNext() {
    // The bracket: the highest RPM known below the target, the lowest above.
    double lo = minRpm_, hi = maxRpm_;
    bool loSampled = false, hiSampled = false;
    for (const RpmSample& s : samples_) {
        const double r = Residual(s);
        if (r < 0 && s.rpm >= lo) lo = s.rpm, loSampled = true;
        if (r > 0 && s.rpm <= hi) hi = s.rpm, hiSampled = true;
    }
    double next;
    if (Model(hi) < 0) {
        next = hi;  // the model says even hi is short: try the limit itself
    } else if (Model(lo) > 0) {
        next = lo;
    } else {
        // The model's root in [lo, hi]: the first sign change on a grid, then
        // bisection (the model is cheap; the line of coefficients may bend it).
        constexpr int kGrid = 64;
        double a = lo, b = hi;
        double fa = Model(lo);
        for (int k = 1; k <= kGrid; ++k) {
            const double x = lo + (hi - lo) * k / kGrid;
            const double fx = Model(x);
            if ((fa < 0) != (fx < 0)) {
                b = x;
                break;
            }
            a = x;
            fa = fx;
        }
        for (int k = 0; k < 60; ++k) {
            const double m = 0.5 * (a + b);
            if ((Model(m) < 0) == (fa < 0))
                a = m;
            else
                b = m;
        }
        next = 0.5 * (a + b);
    }
    const bool stuck = (next == hi && hiSampled) || (next == lo && loSampled);
    if (stuck || (sameSide_ >= 3 && loSampled && hiSampled)) next = 0.5 * (lo + hi);
    for (const RpmSample& s : samples_)
        if (std::fabs(s.rpm - next) <= 1e-9 * next) {
            outcome_ = Outcome::NotConverged;
            return;
        }
    next_ = next;
}
