// The induction-factor lifting line: the rigid-helix optimum against theory,
// the limits of the induction factors, and the linear solver.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "compute/base/engine_state.h"
#include "compute/lifting_line/lifting_line.h"
#include "compute/numerics/linear_solve.h"
#include "tests/engine_decks.h"

namespace {

using engine_test::DesignCase;
using engine_test::DesignReport;
using engine_test::EngineRun;

constexpr float kPi = 3.1415927f;

DesignReport Design(const DesignCase& c) {
    EngineRun run;
    EXPECT_EQ(run.Run(engine_test::Deck({c})), 0) << run.Error();
    DesignReport report = engine_test::ReadReport(run.Output());
    EXPECT_TRUE(report.found);
    return report;
}

// Actuator-disk efficiency at thrust coefficient CT and advance ratio J.
double IdealEfficiency(double CT, double J) {
    return 2.0 / (1.0 + std::sqrt(1.0 + 8.0 * CT / (M_PI * J * J)));
}

struct HelixCase {
    const char* name;
    DesignCase design;
};

void PrintTo(const HelixCase& c, std::ostream* os) { *os << c.name; }

DesignCase Make(int type, int num, int blades, int ngauss, float J, float hub, int kind, float load,
                const char* drag = "1\nDRAG\t0.3\t0.0000\n") {
    DesignCase c;
    c.type = type;
    c.num = num;
    c.blades = blades;
    c.ngauss = ngauss;
    c.J = J;
    c.hub = hub;
    c.loadKind = kind;
    c.load = load;
    c.tolerance = load * 0.01f;
    c.drag = drag;
    return c;
}

class RigidHelixTest : public ::testing::TestWithParam<HelixCase> {};

// The optimum wake is a rigid helix: x tan(beta_i) = LAMW at every interior
// point, LAMW = J/pi (1 + WBAR), or J/pi + WBAR below J 0.15 (velocities as
// fractions of the tip speed). Its induced velocity is normal to the
// helical sheet, which with that pitch fixes both components:
// UA = WBAR x^2/(x^2 + LAMW^2), UT = WBAR x LAMW/(x^2 + LAMW^2).
// Verifies against theory (the Betz rigid-helix wake).
TEST_P(RigidHelixTest, WakeIsARigidHelixWithNormalInducedVelocity) {
    const DesignCase& c = GetParam().design;
    const DesignReport report = Design(c);
    ASSERT_EQ(report.rows.size(), static_cast<std::size_t>(c.num + 1));
    const float w = report.wbar;
    const bool tipSpeedForm = c.type != 1 && c.J < 0.15f;
    const float lamw = tipSpeedForm ? c.J / kPi + w : c.J / kPi * (1.0f + w);
    for (int j = 1; j < c.num; ++j) {
        const float x = report.rows[j][0];
        const float tanbi = report.rows[j][2];
        EXPECT_NEAR(x * tanbi, lamw, 2e-3f * lamw) << "station " << j;
        // Between hover and J 0.15 the factors take the small pitch angles
        // partly lifted (their weight J/0.15, as the analysis does, so that
        // both join the forward-speed form): the induced velocity then is
        // not normal to the true helix, and only the pitch is checked.
        if (tipSpeedForm && c.J > 0.0f) continue;
        const float ua = w * x * x / (x * x + lamw * lamw);
        const float ut = w * x * lamw / (x * x + lamw * lamw);
        EXPECT_NEAR(report.rows[j][3], ua, 3e-3f * ua) << "station " << j;
        // A flat helix (hover) has a small swirl, ut/ua = LAMW/x; its
        // direction is held to within 1.5 degrees.
        EXPECT_NEAR(report.rows[j][4], ut, tipSpeedForm ? 0.025f * ua : 3e-3f * ut)
            << "station " << j;
    }
    EXPECT_FLOAT_EQ(report.rows.front()[1], 0.0f);
    EXPECT_FLOAT_EQ(report.rows.back()[1], 0.0f);
    EXPECT_FLOAT_EQ(report.rows.back()[0], 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Designs, RigidHelixTest,
    ::testing::Values(HelixCase{"GivenDisplacementVelocity", Make(1, 8, 3, 9, 1.2f, 0.2f, 1, 0.1f)},
                      HelixCase{"ThrustTwoBladesFivePoints",
                                Make(2, 10, 2, 5, 1.2f, 0.2f, 1, 0.2f)},
                      HelixCase{"PowerTwelveIntervals", Make(2, 12, 4, 7, 2.0f, 0.1f, 2, 0.15f)},
                      HelixCase{"ZeroHub", Make(2, 8, 3, 9, 1.0f, 0.0f, 1, 0.1f)},
                      HelixCase{"WithSectionDrag",
                                Make(2, 6, 3, 9, 0.8f, 0.25f, 1, 0.1f, "1\nDRAG\t0.3\t0.0200\n")},
                      HelixCase{"Hover", Make(2, 8, 2, 9, 0.0f, 0.12f, 1, 0.05f)},
                      HelixCase{"HoverPower", Make(2, 10, 3, 7, 0.0f, 0.15f, 2, 0.01f)},
                      HelixCase{"SlowClimb", Make(2, 8, 2, 9, 0.075f, 0.12f, 1, 0.05f)}),
    [](const auto& info) { return std::string(info.param.name); });

// Verifies against theory (actuator-disk momentum).
TEST(OptimumEfficiency, StaysBelowTheActuatorDiskAndApproachesItWithMoreBlades) {
    double previous = 0;
    for (int blades : {2, 4, 8}) {
        const DesignReport r = Design(Make(2, 10, blades, 9, 1.2f, 0.2f, 1, 0.1f));
        const double ideal = IdealEfficiency(r.CT, 1.2);
        EXPECT_LT(r.efficiency, ideal) << blades << " blades";
        EXPECT_GT(r.efficiency, previous) << blades << " blades";
        EXPECT_GT(r.efficiency, ideal - 0.1);
        previous = r.efficiency;
    }
}

// Verifies against theory (actuator-disk momentum).
TEST(OptimumEfficiency, FallsAsTheLoadGrows) {
    double previous = 1;
    for (float ct : {0.02f, 0.1f, 0.3f}) {
        const DesignReport r = Design(Make(2, 10, 4, 9, 1.2f, 0.2f, 1, ct));
        EXPECT_LT(r.efficiency, IdealEfficiency(r.CT, 1.2)) << "CT " << ct;
        EXPECT_LT(r.efficiency, previous) << "CT " << ct;
        previous = r.efficiency;
    }
}

// The figure of merit of a hovering rotor's optimum loading: its induced
// power exceeds the actuator disk's T^1.5/sqrt(2 rho A) (FM < 1) by no more
// than the tip loss of a few blades explains, less with more blades; the
// report gives it in place of the efficiency, which has no meaning at J = 0.
TEST(HoverOptimum, FigureOfMeritIsBelowOneByItsTipLoss) {
    for (int blades : {2, 4}) {
        for (float ct : {0.02f, 0.05f, 0.1f}) {
            SCOPED_TRACE(std::to_string(blades) + " blades, CT " + std::to_string(ct));
            const DesignReport r = Design(Make(2, 10, blades, 9, 0.0f, 0.12f, 1, ct));
            EXPECT_NEAR(r.CT, ct, 0.01 * ct);
            const double fm = std::pow(r.CT, 1.5) / (r.CP * std::sqrt(M_PI / 2.0));
            EXPECT_NEAR(r.efficiency, fm, 2e-3);
            EXPECT_LT(fm, 1.0);
            EXPECT_GT(fm, blades == 2 ? 0.85 : 0.9);
        }
    }
    const DesignReport two = Design(Make(2, 10, 2, 9, 0.0f, 0.12f, 1, 0.05f));
    const DesignReport four = Design(Make(2, 10, 4, 9, 0.0f, 0.12f, 1, 0.05f));
    EXPECT_GT(four.efficiency, two.efficiency);
}

// Below J 0.15 the design takes its velocities as fractions of the tip
// speed. Where the wake's helices are steep enough to be taken as they are
// in both forms (a heavy load), the two forms are the same equations: the
// design just below 0.15 is that at 0.15, with the circulation scaled by
// J/pi.
TEST(TipSpeedForm, MeetsTheForwardSpeedFormAtItsBoundary) {
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind == 1 ? "thrust" : "power");
        auto heavy = [kind](float J) {
            DesignCase c = Make(2, 8, 3, 9, J, 0.2f, kind, kind == 1 ? 0.5f : 0.45f);
            c.tolerance = 1e-4f;
            return c;
        };
        const DesignReport forward = Design(heavy(0.15f));
        const DesignReport tip = Design(heavy(0.14999f));
        ASSERT_EQ(forward.rows.size(), tip.rows.size());
        EXPECT_NEAR(tip.CT, forward.CT, 2e-3f * forward.CT);
        EXPECT_NEAR(tip.CP, forward.CP, 2e-3f * forward.CP);
        EXPECT_NEAR(tip.efficiency, forward.efficiency, 1e-3f);
        const float lambda = 0.15f / kPi;
        for (std::size_t j = 1; j + 1 < tip.rows.size(); ++j) {
            const float g = lambda * forward.rows[j][1];
            EXPECT_NEAR(tip.rows[j][1], g, 3e-3f * g) << "station " << j;
            EXPECT_NEAR(tip.rows[j][2], forward.rows[j][2], 3e-3f * forward.rows[j][2]);
        }
    }
}

// ---- induction factors ------------------------------------------------------

class InductTest : public ::testing::Test {
protected:
    void SetUp() override {
        geom_.PI = kPi;
        geom_.XHUB = 0.0f;
        geom_.NBLADE = 3;
        geom_.LAMW = 0.3f;
    }
    // Without a given pitch angle the routine takes atan(LAMW / x_v).
    float Factor(float phic, float phiv, int type, std::optional<float> givenAngle = {}) {
        float result = 0;
        if (givenAngle) {
            geom_.BETAI = *givenAngle;
            result = 999.999f;
        }
        induct_(&phic, &phiv, &type, &result);
        return result;
    }
};

// Verifies against theory: a vortex at the axis or a control point on it.
TEST_F(InductTest, AxisPointsGiveTheirLimits) {
    const float phiv = 1.0f;  // vortex off the axis
    const float xv = (1.0f - std::cos(phiv)) / 2.0f;
    const float beta = std::atan(geom_.LAMW / xv);  // above 0.2443: not lifted
    EXPECT_FLOAT_EQ(Factor(0.0f, phiv, 1), 3.0f / std::tan(beta));
    EXPECT_FLOAT_EQ(Factor(0.0f, phiv, 2), 0.0f);
    EXPECT_FLOAT_EQ(Factor(phiv, 0.0f, 1), 0.0f);
    EXPECT_FLOAT_EQ(Factor(phiv, 0.0f, 2), 3.0f);
    // Both on the axis: coincident points with the blade-normal angle.
    EXPECT_NEAR(Factor(0.0f, 0.0f, 1), 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(Factor(0.0f, 0.0f, 2), 1.0f);
}

// Verifies against theory: the limit of a straight vortex through the point.
TEST_F(InductTest, CoincidentPointsGiveCosineAndSineOfTheLiftedAngle) {
    struct Case {
        float given, working;
    } cases[] = {{0.0f, 0.08725f},
                 {0.2443f, 0.2443f},
                 {0.5f, 0.5f},
                 {-0.1f, -0.1f * 0.15705f / 0.2443f - 0.08725f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Factor(1.2f, 1.2f, 1, c.given), std::cos(c.working)) << c.given;
        EXPECT_FLOAT_EQ(Factor(1.2f, 1.2f, 2, c.given), std::sin(c.working)) << c.given;
    }
}

// Guards a regression (overflow of the exponential forms).
TEST_F(InductTest, StaysFiniteOverPitchRadiusRatioAndBladeNumber) {
    geom_.XHUB = 0.15f;
    for (int blades : {1, 2, 6, 40}) {
        geom_.NBLADE = blades;
        for (float given : {-1.2f, -0.3f, -0.05f, 0.0f, 0.01f, 0.1f, 0.5f, 1.2f, 1.5665f, 1.5706f})
            for (float phic : {0.3f, 1.5f, 3.0f})
                for (float phiv : {0.0f, 0.2f, 1.4f, 2.5f, 3.1415927f})
                    for (int type : {1, 2})
                        EXPECT_TRUE(std::isfinite(Factor(phic, phiv, type, given)))
                            << blades << " " << given << " " << phic << " " << phiv;
    }
}

// ---- linear systems ---------------------------------------------------------

class LinearSolveTest : public ::testing::Test {
protected:
    void SetUp() override {
        errorPath = skarvel_test::ScratchDir() + "ERROR.OUT";
        ERROR_FILE.open(errorPath);
        except_ = 0;
    }
    void TearDown() override { ERROR_FILE.close(); }
    std::string errorPath;
};

TEST_F(LinearSolveTest, SolvesWithRowInterchangeAndAgainForANewRightHandSide) {
    for (int lo : {0, 1}) {
        // Column-major; the first column's leading zero forces an interchange.
        float A[9] = {0, 1, 2, 2, 1, 1, 1, 1, 3};
        float b[3] = {7, 6, 13};  // x = (1, 2, 3)
        float x[3];
        int pivots[3];
        int n = lo + 2;
        matrix_(&n, A, b, x, &lo, pivots);
        ASSERT_EQ(except_, 0);
        EXPECT_NEAR(x[0], 1.0f, 1e-5f);
        EXPECT_NEAR(x[1], 2.0f, 1e-5f);
        EXPECT_NEAR(x[2], 3.0f, 1e-5f);
        float b2[3] = {3, 1.5f, 4.5f};  // x = (-1, 0.5, 2)
        solve_(&n, &lo, A, b2, pivots, x);
        EXPECT_NEAR(x[0], -1.0f, 1e-5f);
        EXPECT_NEAR(x[1], 0.5f, 1e-5f);
        EXPECT_NEAR(x[2], 2.0f, 1e-5f);
    }
}

TEST_F(LinearSolveTest, SingularMatrixSetsStatusEightWithItsMessage) {
    float A[4] = {1, 2, 2, 4};
    float b[2] = {1, 1};
    float x[2];
    int pivots[2];
    int n = 1, lo = 0;
    matrix_(&n, A, b, x, &lo, pivots);
    EXPECT_EQ(except_, 8);
    ERROR_FILE.flush();
    EXPECT_EQ(skarvel_test::ReadFile(errorPath),
              "\n\n          SINGULAR MATRIX ERROR-PROGRAM HALTED");
}

TEST_F(LinearSolveTest, SystemBeyondTheWorkingStorageIsRefused) {
    float A[1] = {1}, b[1] = {1}, x[1];
    int pivots[1];
    int n = kMaxUnknowns, lo = 0;
    matrix_(&n, A, b, x, &lo, pivots);
    EXPECT_EQ(except_, 1);
}

}  // namespace
