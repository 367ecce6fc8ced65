#include "compute/lifting_line/hover_figure_of_merit.h"

#include <cmath>

#include "compute/base/engine_constants.h"

bool IsStaticPoint(float advanceRatio) { return std::fabs(advanceRatio) < kStaticBelowJ; }

bool HoverFigureOfMerit(float ct, float cp, float* fm) {
    if (!(ct > 0.0f) || !(cp > 0.0f)) return false;
    const double ideal = std::pow(static_cast<double>(ct), 1.5);
    *fm = static_cast<float>(ideal / (static_cast<double>(cp) * std::sqrt(kPi / 2.0)));
    return true;
}
