// The first bending frequency of a uniform cantilever at rest against
// 1.8751^2 sqrt(E I / (m L^4)) / (2 pi) (theory, within 1 %), and turning,
// against the published frequency of a uniform rotating cantilever.
#include "structure/natural_frequencies.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "structure/beam_loads.h"

namespace {

struct Uniform {
    std::vector<double> r, stiffness, mass, pull;
};

Uniform UniformBeam(double root, double L, double EI, double m, int elements) {
    Uniform u;
    for (int i = 0; i <= elements; ++i) u.r.push_back(root + L * i / elements);
    u.stiffness.assign(u.r.size(), EI);
    u.mass.assign(u.r.size(), m);
    // The pull per Omega^2 of a unit density and an area m.
    u.pull = CentrifugalForce(u.r, u.mass, 1.0, 1.0);
    return u;
}

TEST(NaturalFrequencies, UniformCantileverAtRest) {
    const double EI = 0.8, m = 0.05, L = 0.25;
    const double expected = 1.8751 * 1.8751 * std::sqrt(EI / (m * std::pow(L, 4))) / (2 * M_PI);
    for (int elements : {4, 20, 60}) {
        const Uniform u = UniformBeam(0.02, L, EI, m, elements);
        const BendingMode mode = FirstBendingMode(u.r, u.stiffness, u.mass, u.pull);
        EXPECT_NEAR(mode.omega0 / (2 * M_PI), expected, 0.01 * expected) << elements;
        EXPECT_NEAR(RotatingFrequency(mode, 0, 0.0), expected, 0.01 * expected);
    }
}

TEST(NaturalFrequencies, UniformCantileverTurningOnItsRoot) {
    // Hodges and Rutkowski, "Free-vibration analysis of rotating beams by a
    // variable-order finite-element method", AIAA Journal 19(11), 1981,
    // table 1: uniform cantilever clamped on the axis, at Omega = 3
    // sqrt(E I / (m L^4)) the first flap frequency is 4.7973 sqrt(E I / (m L^4));
    // Southwell's relation with its coefficient 1.193 gives 4.806 (0.2 %).
    const double EI = 1.0, m = 1.0, L = 1.0;
    const Uniform u = UniformBeam(0.0, L, EI, m, 40);
    const BendingMode mode = FirstBendingMode(u.r, u.stiffness, u.mass, u.pull);
    EXPECT_NEAR(mode.southwell, 1.193, 0.005);
    const double flap = RotatingFrequency(mode, 3.0, 0.0) * 2 * M_PI;
    EXPECT_NEAR(flap, 4.7973, 0.01 * 4.7973);
    // In the plane of rotation the pull gives Omega^2 less.
    const double lag = RotatingFrequency(mode, 3.0, 1.0) * 2 * M_PI;
    EXPECT_NEAR(lag * lag, flap * flap - 9.0, 1e-9);
}

TEST(NaturalFrequencies, ABeamWithoutLengthOrStiffnessHasNoMode) {
    EXPECT_EQ(FirstBendingMode({0.1}, {1}, {1}, {0}).omega0, 0);
    EXPECT_EQ(FirstBendingMode({0.1, 0.2}, {0, 0}, {1, 1}, {0, 0}).omega0, 0);
    EXPECT_EQ(FirstBendingMode({0.1, 0.1}, {1, 1}, {1, 1}, {0, 0}).omega0, 0);
}

}  // namespace
