#include "drive/rpm_search.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kFirstSpread = 1.1;  // the first step's second RPM: the guess * 1.1
constexpr double kNeighbourMiss = 6e-4;

double Omega(double rpm) { return rpm * 2 * kPi / 60; }

}  // namespace

RpmSearch::RpmSearch(RpmTarget target, double value, std::function<double(double)> motorTorque,
                     double minRpm, double maxRpm, double firstRpm)
    : target_(target),
      value_(value),
      motorTorque_(std::move(motorTorque)),
      minRpm_(minRpm),
      maxRpm_(maxRpm) {
    const double guess = std::clamp(firstRpm, minRpm, maxRpm);
    // The guess and 10 % above it (below it when the guess is the limit):
    // the model's line from the first step on.
    const double other = guess * kFirstSpread <= maxRpm ? guess * kFirstSpread
                                                        : std::max(guess / kFirstSpread, minRpm);
    next_ = {std::min(guess, other), std::max(guess, other)};
    if (next_[0] == next_[1]) next_.pop_back();
}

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

// The propeller's quantity at rpm, less the demand, from its coefficient
// X / rpm^2 on the line through the model's two samples.
double RpmSearch::Model(double rpm) const {
    const RpmSample& a = samples_[modelA_];
    const RpmSample& b = samples_[modelB_];
    double k = Quantity(a) / (a.rpm * a.rpm);
    if (a.rpm != b.rpm) {
        const double kb = Quantity(b) / (b.rpm * b.rpm);
        k += (k - kb) / (a.rpm - b.rpm) * (rpm - a.rpm);
    }
    return k * rpm * rpm - Demand(rpm);
}

void RpmSearch::Add(const std::vector<RpmSample>& batch) {
    ++steps_;
    for (const RpmSample& s : batch) {
        samples_.push_back(s);
        if (std::fabs(RelativeMiss(s)) < std::fabs(RelativeMiss(samples_[best_])))
            best_ = samples_.size() - 1;
    }
    if (samples_.empty()) {
        outcome_ = Outcome::NotConverged;
        return;
    }
    if (std::fabs(RelativeMiss(best())) <= kTolerance) {
        outcome_ = Outcome::Converged;
        return;
    }
    for (std::size_t i = 0; i < samples_.size(); ++i) {
        const double r = Residual(samples_[i]);
        const bool top = samples_[i].rpm >= maxRpm_ && r < 0;
        const bool bottom = samples_[i].rpm <= minRpm_ && r > 0;
        if (top || bottom) {
            best_ = i;
            outcome_ = top ? Outcome::AboveReach : Outcome::BelowReach;
            return;
        }
    }
    if (steps_ >= kMaxSteps) {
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
    // The model through the two samples closest to the target.
    std::vector<std::size_t> order(samples_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        return std::fabs(RelativeMiss(samples_[a])) < std::fabs(RelativeMiss(samples_[b]));
    });
    modelA_ = order[0];
    modelB_ = order.size() > 1 ? order[1] : order[0];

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
    if ((next == hi && hiSampled) || (next == lo && loSampled)) next = 0.5 * (lo + hi);

    // Two neighbours as far as the model says changes the result by
    // kNeighbourMiss of the target.
    const double h = 1e-4;
    const double scale = std::max(
        {std::fabs(Demand(next)),
         target_ == RpmTarget::MotorTorque ? std::fabs(Model(next) + Demand(next)) : 0.0, 1e-12});
    const double slope = std::fabs(Model(next * (1 + h)) - Model(next * (1 - h))) / (2 * h * scale);
    const double spread = std::clamp(kNeighbourMiss / std::max(slope, 1e-9), 1e-5, 0.01);
    next_.clear();
    for (double rpm : {next * (1 - spread), next, next * (1 + spread)}) {
        if (rpm < lo || rpm > hi) continue;
        const bool sampled =
            std::any_of(samples_.begin(), samples_.end(),
                        [rpm](const RpmSample& s) { return std::fabs(s.rpm - rpm) <= 1e-9 * rpm; });
        if (!sampled && (next_.empty() || rpm > next_.back())) next_.push_back(rpm);
    }
    if (next_.empty()) outcome_ = Outcome::NotConverged;
}
