// Deflection of a uniform cantilever under a uniform load against
// q L^4 / (8 E I) (theory, within 1 %), and the tip twist under a
// twisting moment that falls linearly to the tip, T0 L / (2 G J).
#include "structure/beam_deflection.h"

#include <gtest/gtest.h>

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
    }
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
