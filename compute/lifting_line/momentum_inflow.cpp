#include "compute/lifting_line/momentum_inflow.h"

#include <cmath>

#include "compute/base/engine_constants.h"

namespace {
constexpr float kTypicalFigureOfMerit = 0.75f;
}

float MomentumInflowRatio(float lambda, float ct) {
    if (!(ct > 0.0f)) return lambda;
    const float hover2 = 2.0f * ct / (kPi * kPi * kPi);
    const float induced = -0.5f * lambda + std::sqrt(0.25f * lambda * lambda + hover2);
    return lambda + induced;
}

float ThrustForPowerEstimate(float cp) {
    if (!(cp > 0.0f)) return 0.0f;
    return std::pow(kTypicalFigureOfMerit * cp * std::sqrt(kPi / 2.0f), 2.0f / 3.0f);
}
