#include "compute/lifting_line/grid_radius.h"

#include <cmath>

#include "compute/base/engine_state.h"

float RadiusAtAngle(float phi, float xhub) {
    return ((1.0f + xhub) - (1.0f - xhub) * std::cos(phi)) / 2.0f;
}

float RadiusAtAngle(float phi) { return RadiusAtAngle(phi, geom_.XHUB); }

float GridPointRadius(int j) { return RadiusAtAngle(gopt1_.PHI[j]); }
