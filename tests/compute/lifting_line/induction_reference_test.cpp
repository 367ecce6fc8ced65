// The induction factors of compute/lifting_line/induct.cpp against theory: a numerical
// Biot-Savart integration, in double precision, of the B semi-infinite
// helical vortices that trail from a lifting line.
//
// Definitions (x, r in fractions of the tip radius, Gamma the circulation of
// each vortex): B vortices of radius x_v leave the lifting line at the
// azimuths 2 pi k / B and wind downstream as helices of pitch angle beta,
// z = x_v tan(beta) theta. At the control point of radius x_c on the lifting
// line (azimuth 0) they induce the axial and tangential velocities u_a, u_t;
// the induction factors are those velocities over the velocity of one
// semi-infinite straight vortex at the distance x_c - x_v:
//   i_a = -4 pi (x_c - x_v) u_a / Gamma,  i_t = 4 pi (x_c - x_v) u_t / Gamma,
// signed so that both tend to cos(beta) and sin(beta) as x_v -> x_c.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "compute/base/engine_constants.h"
#include "compute/base/engine_state.h"
#include "compute/lifting_line/induct.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

// 20-point Gauss-Legendre rule on [-1, 1] (nodes of the positive half).
constexpr std::array<double, 10> kNodes = {
    0.0765265211334973, 0.2277858511416451, 0.3737060887154195, 0.5108670019508271,
    0.6360536807265150, 0.7463319064601508, 0.8391169718222188, 0.9122344282513259,
    0.9639719272779138, 0.9931285991850949};
constexpr std::array<double, 10> kWeights = {
    0.1527533871307258, 0.1491729864726037, 0.1420961093183820, 0.1316886384491766,
    0.1181945319615184, 0.1019301198172404, 0.0832767415767048, 0.0626720483341091,
    0.0406014298003869, 0.0176140071391521};

struct Velocity {
    double axial = 0, tangential = 0;
};

// Velocity per unit circulation at (xc, 0, 0) of the helix of radius xv and
// pitch angle beta leaving azimuth theta0, integrated over the parameter
// range [from, to] of one panel.
Velocity Panel(double xc, double xv, double tanBeta, double theta0, double from, double to) {
    Velocity v;
    const double half = 0.5 * (to - from), mid = 0.5 * (to + from);
    for (std::size_t i = 0; i < kNodes.size(); ++i)
        for (double sign : {-1.0, 1.0}) {
            const double t = mid + sign * half * kNodes[i];
            const double a = t + theta0;
            // Point of the helix and its tangent d/dtheta.
            const double yx = xv * std::cos(a), yy = xv * std::sin(a), yz = xv * tanBeta * t;
            const double lx = -xv * std::sin(a), ly = xv * std::cos(a), lz = xv * tanBeta;
            const double rx = xc - yx, ry = -yy, rz = -yz;
            const double r2 = rx * rx + ry * ry + rz * rz;
            const double w = half * kWeights[i] / (r2 * std::sqrt(r2));
            // (dl x r)_z is axial; (dl x r)_y is tangential at azimuth 0.
            v.axial += w * (lx * ry - ly * rx);
            v.tangential += w * (lz * rx - lx * rz);
        }
    return v;
}

// Velocity per unit circulation, times 4 pi, of the B helices integrated to
// the parameter `turns` * 2 pi: panels that grow geometrically away from the
// lifting line (where the near vortex's integrand peaks), then one per half
// turn.
Velocity Helices(double xc, double xv, double tanBeta, int B, double turns) {
    Velocity sum;
    const double end = turns * kTwoPi;
    for (int k = 0; k < B; ++k) {
        const double theta0 = kTwoPi * k / B;
        double from = 0.0;
        double step = std::fmin(1e-3, std::fabs(xc - xv) / (8.0 * xv)) / std::hypot(1.0, tanBeta);
        while (from < end) {
            const double to = std::fmin(end, from + step);
            const Velocity v = Panel(xc, xv, tanBeta, theta0, from, to);
            sum.axial += v.axial;
            sum.tangential += v.tangential;
            from = to;
            step = std::fmin(2.0 * step, kTwoPi / 2.0);
        }
    }
    return sum;
}

// The factors of the semi-infinite helices: the integral to a far end and to
// twice as far, extrapolated in 1/z^2 (the order of what lies beyond).
struct Factors {
    double axial, tangential;
};
Factors ReferenceFactors(double xc, double xv, double beta, int B) {
    const double tanBeta = std::tan(beta);
    const double pitch = kTwoPi * xv * std::fabs(tanBeta);  // axial advance per turn
    const double far = 200.0 * std::fmax(xc, xv);
    const double turns = std::ceil(far / pitch);
    const Velocity near = Helices(xc, xv, tanBeta, B, turns);
    const Velocity farther = Helices(xc, xv, tanBeta, B, 2.0 * turns);
    const double ua = farther.axial + (farther.axial - near.axial) / 3.0;
    const double ut = farther.tangential + (farther.tangential - near.tangential) / 3.0;
    const double d = xc - xv;
    return {-d * ua, d * ut};
}

// The working pitch angle of a given one: angles of at most 14 degrees are
// lifted linearly onto 5 .. 14 degrees (0.08725 .. 0.2443 rad).
double WorkingAngle(double given) {
    return given <= 0.2443 ? given * 0.15705 / 0.2443 + 0.08725 : given;
}

// One branch of the routine: the pitch angles (as given) and radius ratios
// xv / xc that take it, and the agreement it must reach with the integral,
// |i - i_ref| <= relative |i_ref| + absolute.
struct BranchCase {
    const char* name;
    std::vector<float> angles;
    std::vector<double> ratios;
    double relative, absolute;
};

void PrintTo(const BranchCase& c, std::ostream* os) { *os << c.name; }

class InductionReference : public ::testing::TestWithParam<BranchCase> {};

// Verifies against theory: each factor of the routine against the
// Biot-Savart integral of its helices, for two to eight blades.
TEST_P(InductionReference, FactorsMatchTheBiotSavartIntegralOfTheHelices) {
    const BranchCase& c = GetParam();
    geom_.PI = 3.1415927f;
    const float xc = 0.5f;
    for (int B : {2, 3, 5, 8})
        for (float given : c.angles)
            for (double p : c.ratios) {
                geom_.NBLADE = B;
                const float xv = static_cast<float>(p * xc);
                const VortexPitch pitch = PitchOfVortex(geom_, xv, &given);
                float ratio = 0;
                const InductionPair factor = InductionFactors(xc, xv, pitch, B, &ratio);
                const Factors ref = ReferenceFactors(xc, xv, WorkingAngle(given), B);
                SCOPED_TRACE(::testing::Message()
                             << B << " blades, pitch angle " << given << " rad, xv/xc " << p);
                EXPECT_NEAR(factor.axial, ref.axial,
                            c.relative * std::fabs(ref.axial) + c.absolute);
                EXPECT_NEAR(factor.tangential, ref.tangential,
                            c.relative * std::fabs(ref.tangential) + c.absolute);
            }
}

// The accuracy of each branch, as its comment in compute/lifting_line/induct.cpp states it.
// Blade-normal helices (working angle within 0.009 rad of 90 degrees) are
// straight axial vortices: the 2D sums of B point vortices, exact but for
// terms of order cot(beta) (the axial factor, of that order, is dropped
// within 0.0002 rad of 90 degrees). Very flat helices (given angle below 5
// degrees) take exponential forms that hold once the exponent
// B (1/p - 1) / tan(beta) is large: away from p = 1 they are good to 1 % of
// the factor plus 5e-5 (within ten per cent of p = 1 they can be off by more
// than half). The general form keeps the leading terms of an expansion in
// the blade number: for two or more blades it is good to 10 % of the factor
// plus 0.02 (a single blade doubles that). Most of that error is the sign
// of its logarithmic term, which the engine keeps (reversed, the form agrees
// to 3 %).
INSTANTIATE_TEST_SUITE_P(
    Branches, InductionReference,
    ::testing::Values(BranchCase{"BladeNormal",
                                 {1.5665f, 1.5707f},
                                 {0.3, 0.6, 0.9, 0.98, 1.02, 1.1, 1.5, 2.5},
                                 2e-4,
                                 1e-3},
                      BranchCase{"FlatHelix", {0.0f, 0.05f}, {0.3, 0.6, 1.5, 2.5}, 0.01, 5e-5},
                      BranchCase{"GeneralHelix",
                                 {0.25f, 0.5f, 0.9f, 1.3f},
                                 {0.3, 0.6, 0.9, 0.98, 1.02, 1.1, 1.5, 2.5},
                                 0.1,
                                 0.02}),
    [](const auto& info) { return std::string(info.param.name); });

// Wake helices cross the flat-helix limit of 5 degrees: the static wake's
// (no lift of small angles) and, at advance ratios of about 0.15 to 0.3, the
// forward-speed wake's outer ones (lifted). There the two forms differ by up
// to half a factor near p = 1, a step of the wake map that kept such wakes
// from settling. Below the limit the two are blended, so a factor moves
// continuously through it, whatever the lift.
TEST(InductionBranches, FactorsAreContinuousAcrossTheFlatHelixLimit) {
    geom_.PI = 3.1415927f;
    const float xc = 0.5f;
    const float below = kFlatHelixPitch - 1e-5f, above = kFlatHelixPitch + 1e-5f;
    for (float lifting : {0.0f, 0.5f, 1.0f})
        for (int B : {2, 3, 5})
            for (double p : {0.6, 0.9, 1.1, 1.5}) {
                SCOPED_TRACE(::testing::Message()
                             << "lifting " << lifting << ", " << B << " blades, xv/xc " << p);
                geom_.NBLADE = B;
                const float xv = static_cast<float>(p * xc);
                float ratio = 0;
                const VortexPitch low = PitchOfVortex(geom_, xv, &below, lifting);
                const VortexPitch high = PitchOfVortex(geom_, xv, &above, lifting);
                const InductionPair a = InductionFactors(xc, xv, low, B, &ratio);
                const InductionPair b = InductionFactors(xc, xv, high, B, &ratio);
                EXPECT_NEAR(a.axial, b.axial, 2e-3f * std::fabs(b.axial) + 1e-4f);
                EXPECT_NEAR(a.tangential, b.tangential, 2e-3f * std::fabs(b.tangential) + 1e-4f);
            }
}

}  // namespace
