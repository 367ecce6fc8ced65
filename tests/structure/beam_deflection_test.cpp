// Deflection of a uniform cantilever under a uniform load against
// q L^4 / (8 E I) (theory, within 1 %), and the tip twist under a
// twisting moment that falls linearly to the tip, T0 L / (2 G J).
#include "structure/beam_deflection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "structure/beam_loads.h"

namespace {

TEST(BeamDeflection, UniformCantileverUnderUniformLoad) {
    const double L = 0.2, q = 30.0, E = 2.0e9, I = 4e-11;
    for (int n : {11, 41, 201}) {
        std::vector<double> r;
        for (int i = 0; i < n; ++i) r.push_back(0.02 + L * i / (n - 1));
        const std::vector<double> moment = OutboardMoment(r, std::vector<double>(n, q));
        std::vector<double> curvature;
        for (double m : moment) curvature.push_back(m / (E * I));
        const double expected = q * L * L * L * L / (8 * E * I);
        EXPECT_NEAR(TipDeflection(r, curvature), expected, 0.01 * expected) << n << " stations";
        // The finite elements without tension: the same beam.
        const std::vector<double> none(n, 0.0), stiffness(n, E * I), load(n, q);
        EXPECT_NEAR(StiffenedTipDeflection(r, stiffness, load, none), expected, 0.01 * expected)
            << n << " stations";
    }
}

TEST(BeamDeflection, TensionStiffensTowardsATautString) {
    // Under a tension N far above E I / L^2 the beam deflects as a string
    // pulled by N, w(L) -> q L^2 / (2 N) (the load's moment about the root
    // over the pull), from below: the clamped root and the bending stiffness
    // add to the pull.
    const double L = 0.2, q = 30.0, EI = 1e-4, N = 1e4;
    std::vector<double> r;
    for (int i = 0; i <= 100; ++i) r.push_back(L * i / 100);
    const std::vector<double> stiffness(r.size(), EI), load(r.size(), q), tension(r.size(), N);
    const double tip = StiffenedTipDeflection(r, stiffness, load, tension);
    EXPECT_LT(tip, q * std::pow(L, 4) / (8 * EI));
    EXPECT_LT(tip, q * L * L / (2 * N));
    EXPECT_NEAR(tip, q * L * L / (2 * N), 0.02 * q * L * L / (2 * N));
}

TEST(BeamDeflection, TipTwistUnderATwistingMomentFallingToTheTip) {
    const double L = 0.15, T0 = 0.02, GJ = 0.05;
    std::vector<double> r, torque;
    for (int i = 0; i <= 10; ++i) {
        r.push_back(0.01 + L * i / 10);
        torque.push_back(T0 * (1 - i / 10.0));
    }
    EXPECT_NEAR(TipTwist(r, torque, std::vector<double>(r.size(), GJ)), T0 * L / (2 * GJ), 1e-12);
}

}  // namespace
