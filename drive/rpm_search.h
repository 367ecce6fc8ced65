// The RPM of a fixed-pitch propeller that meets a target: a thrust, a
// shaft power, a shaft torque, or the torque of a motor that falls with
// speed. One-dimensional and bracketed, over samples of the propeller's
// analysis that the caller makes, a few RPMs a step (so that the points of
// one step, and of many searches, share one engine run):
//
//   RpmSearch search(RpmTarget::Thrust, 14.0, nullptr, 1000, 12000, 6000);
//   while (!search.Finished()) search.Add(Analyse(search.NextRpms()));
//
// Each step models the propeller by its coefficient X / n^2 (X the thrust
// or the torque), which at a fixed blade angle depends mainly on the
// advance ratio and so changes slowly with n: linear in n through the two
// samples closest to the target. The first step asks for the first guess
// and 10 % above it; every later one for the model's root inside the
// bracket of the samples so far and two RPMs just either side of it, as
// far as the model says moves the result by 0.06 % (the analysis's own
// wake iteration leaves a scatter of that order, so the three together
// bracket the target closely). Bisection when the model leaves the
// bracket. Converged when a sample meets the target within 0.1 %.
#pragma once

#include <functional>
#include <vector>

enum class RpmTarget { Thrust, Power, Torque, MotorTorque };

// One analysis of the propeller: thrust (N) and shaft torque (N m) at rpm.
struct RpmSample {
    double rpm = 0;
    double thrustN = 0;
    double torqueNm = 0;
};

class RpmSearch {
public:
    enum class Outcome {
        Searching,
        Converged,     // best() meets the target within kTolerance
        AboveReach,    // even maxRpm falls short of the target (best() is at maxRpm)
        BelowReach,    // even minRpm exceeds the target (best() is at minRpm)
        NotConverged,  // kMaxSteps used, or the search stalled; best() is the closest
    };
    static constexpr double kTolerance = 1e-3;
    static constexpr int kMaxSteps = 10;

    // `value`: N, W or N m; `motorTorque(rpm)` (N m) for MotorTorque. The
    // search stays within [minRpm, maxRpm] and starts at `firstRpm`.
    RpmSearch(RpmTarget target, double value, std::function<double(double)> motorTorque,
              double minRpm, double maxRpm, double firstRpm);

    bool Finished() const { return outcome_ != Outcome::Searching; }
    Outcome outcome() const { return outcome_; }
    // The RPMs to analyse next (one to three), in increasing order.
    const std::vector<double>& NextRpms() const { return next_; }
    // The analyses of NextRpms(), in their order.
    void Add(const std::vector<RpmSample>& samples);

    // The sample closest to the target (the limit's when finished by reach).
    const RpmSample& best() const;
    int samples() const { return static_cast<int>(samples_.size()); }
    // prop - demand of a sample, relative to the target's size.
    double RelativeMiss(const RpmSample& sample) const;

private:
    double Demand(double rpm) const;  // the target, as the model's quantity
    double Quantity(const RpmSample& sample) const;
    double Residual(const RpmSample& sample) const;
    double Model(double rpm) const;
    void ChooseNext();

    RpmTarget target_;
    double value_;
    std::function<double(double)> motorTorque_;
    double minRpm_, maxRpm_;
    std::vector<double> next_;
    std::vector<RpmSample> samples_;
    std::size_t best_ = 0;
    std::size_t modelA_ = 0, modelB_ = 0;  // the samples the model runs through
    int steps_ = 0;
    Outcome outcome_ = Outcome::Searching;
};
