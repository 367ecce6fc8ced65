#include "compute/grid_radius.h"

#include <cmath>

#include "compute/engine_state.h"

float RadiusAtAngle(float phi) {
    return ((1.0f + geom_.XHUB) - (1.0f - geom_.XHUB) * std::cos(phi)) / 2.0f;
}

float GridPointRadius(int j) { return RadiusAtAngle(gopt1_.PHI[j]); }
