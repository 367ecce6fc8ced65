#include "compute/lifting_line/design_velocity_scale.h"

#include "compute/base/engine_constants.h"

namespace {
thread_local bool tipSpeedForm = false;
}

void SetDesignVelocityScale(int problemType, float advanceRatio) {
    tipSpeedForm = (problemType == 2 || problemType == 3) && advanceRatio < kTipSpeedFormBelowJ;
}

bool TipSpeedDesign() { return tipSpeedForm; }

float TipSpeedLoadScale(int kind) {
    const float cube = kPi * kPi * kPi / 8.0f;
    return kind == 1 ? cube : cube * kPi;
}
