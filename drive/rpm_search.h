// The RPM of a fixed-pitch propeller that meets a target: a thrust, a
// shaft power, a shaft torque, or the torque of a motor that falls with
// speed. One-dimensional and bracketed, over samples of the propeller's
// analysis that the caller makes (so that many searches can share one
// engine run per step):
//
//   RpmSearch search(RpmTarget::Thrust, 14.0, nullptr, 1000, 12000, 6000);
//   while (!search.Finished()) search.Add(Analyse(search.NextRpm()));
//
// Each step models the propeller by its coefficient X / n^2 (X the thrust
// or the torque), which at a fixed blade angle depends mainly on the
// advance ratio and so changes slowly with n: constant after one sample,
// linear in n through the last two after that; the next RPM is the model's
// root inside the bracket of the samples so far (bisection when the model
// leaves it, or when three samples in a row fall on one side). A static
// point's coefficients hardly change, so it converges in two or three
// samples. Converged when the target is met within 0.1 %.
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
        NotConverged,  // kMaxSamples used, or the search stalled; best() is the closest
    };
    static constexpr double kTolerance = 1e-3;
    static constexpr int kMaxSamples = 16;

    // `value`: N, W or N m; `motorTorque(rpm)` (N m) for MotorTorque. The
    // search stays within [minRpm, maxRpm] and starts at `firstRpm`.
    RpmSearch(RpmTarget target, double value, std::function<double(double)> motorTorque,
              double minRpm, double maxRpm, double firstRpm);

    bool Finished() const { return outcome_ != Outcome::Searching; }
    Outcome outcome() const { return outcome_; }
    double NextRpm() const { return next_; }
    void Add(const RpmSample& sample);

    // The sample closest to the target (the last one when finished by reach).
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
    double next_;
    std::vector<RpmSample> samples_;
    std::size_t best_ = 0;
    int sameSide_ = 0;
    double lastSign_ = 0;
    Outcome outcome_ = Outcome::Searching;
};
