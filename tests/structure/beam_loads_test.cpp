// The loads of a blade as a cantilever: the centrifugal stress of a blade of
// constant section and the bending moment of a uniform load against their
// closed forms (theory); the integrals are exact for linear distributions.
#include "structure/beam_loads.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

std::vector<double> Radii(double root, double tip, int n) {
    std::vector<double> r;
    for (int i = 0; i < n; ++i) r.push_back(root + (tip - root) * i / (n - 1));
    return r;
}

TEST(BeamLoads, CentrifugalStressOfAConstantSection) {
    // sigma(r) = rho Omega^2 (R^2 - r^2) / 2.
    const double rho = 1270, omega = 8000 * 2 * M_PI / 60, R = 0.127, area = 3e-5;
    const std::vector<double> r = Radii(0.015, R, 12);
    const std::vector<double> force =
        CentrifugalForce(r, std::vector<double>(r.size(), area), rho, omega);
    for (std::size_t i = 0; i < r.size(); ++i)
        EXPECT_NEAR(force[i] / area, rho * omega * omega * (R * R - r[i] * r[i]) / 2,
                    0.005 * rho * omega * omega * R * R / 2)
            << "r = " << r[i];
}

TEST(BeamLoads, MomentsOfUniformAndTriangularLoads) {
    // M(r) = q (L - r)^2 / 2 for a uniform load q; for a load rising
    // linearly from 0 at the root to q0 at the tip of a beam from 0 to L,
    // M(0) = q0 L^2 / 3.
    const double L = 0.4, q = 12.0;
    const std::vector<double> r = Radii(0, L, 9);
    const std::vector<double> uniform = OutboardMoment(r, std::vector<double>(r.size(), q));
    for (std::size_t i = 0; i < r.size(); ++i)
        EXPECT_NEAR(uniform[i], q * (L - r[i]) * (L - r[i]) / 2, 1e-12);
    std::vector<double> rising;
    for (double x : r) rising.push_back(q * x / L);
    EXPECT_NEAR(OutboardMoment(r, rising).front(), q * L * L / 3, 1e-12);
    EXPECT_NEAR(OutboardIntegral(r, rising).front(), q * L / 2, 1e-12);
}

}  // namespace
