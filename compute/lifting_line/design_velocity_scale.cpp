#include "compute/lifting_line/design_velocity_scale.h"

#include "compute/base/engine_constants.h"
#include "compute/base/engine_state.h"

VelocityScale DesignVelocityScale(int problemType, float J) {
    return (problemType == 2 || problemType == 3) && J < kTipSpeedFormBelowJ
               ? VelocityScale::TipSpeed
               : VelocityScale::ForwardSpeed;
}

VelocityScale CaseVelocityScale() {
    return DesignVelocityScale(s123_.CODE, geom_.PI * geom_.LAMBDA);
}

float TipSpeedLoadScale(int kind) {
    const float cube = kPi * kPi * kPi / 8.0f;
    return kind == 1 ? cube : cube * kPi;
}
