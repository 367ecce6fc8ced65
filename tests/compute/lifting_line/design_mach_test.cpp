// The blade design reads every station's section at the station's own Mach
// number, W / a with W the resultant speed at the blade.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "compute/base/report_keys.h"
#include "tests/engine_decks.h"
#include "tests/synthetic_polar.h"

namespace {

// The design point: 60 m/s at J = 0.9 on a 2 m propeller.
constexpr double kSpeed = 60.0, kJ = 0.9, kDiameter = 2.0;
constexpr double kPi = 3.14159265358979;
const std::vector<double> kStations = {0.3, 0.4, 0.5, 0.7, 0.8, 0.9};
constexpr double kDesignLift = 0.6;

// Twist, camber and design lift of the stations, in the order of kStations.
struct Section {
    double twist, camber, lift;
};

class DesignMach : public ::testing::Test {
protected:
    void SetUp() override { polar_test::WritePolar(run.polar, model); }

    // Designs the blade with the speed of sound `a` (m/s).
    std::vector<Section> Design(double a) {
        engine_test::DesignCase c;
        c.type = 2;
        c.J = static_cast<float>(kJ);
        c.activityFactor = 0;  // no activity-factor target: one pass
        c.load = 0.1f;
        c.drag = "1\nDRAG\t0.3\t0.0200\n";
        c.geometrySwitch = 0;
        std::ostringstream g;
        g << kStations.size() << "\n";
        for (double x : kStations)
            g << x << "\t" << 0.012 * (1.2 - x) << "\t" << kDesignLift << "\t\n";
        g << kSpeed << "\t" << kDiameter << "\t1.4\t288.15\t1.4607e-05\t1.225\t" << a << "\t\n";
        c.geometry = g.str();
        EXPECT_EQ(run.Run(engine_test::Deck({c})), 0) << run.Error();
        const std::string text = run.Output();
        std::vector<Section> sections;
        const std::size_t at = text.find(kGeometryTableKey);
        if (at == std::string::npos) return sections;
        std::istringstream in(text.substr(text.find('\n', at) + 1));
        for (std::size_t k = 0; k < kStations.size(); ++k) {
            double radius, camber, chord, thickness, tc, twist, maxcl, lift, cdmin;
            if (!(in >> radius >> camber >> chord >> thickness >> tc >> twist >> maxcl >> lift >>
                  cdmin))
                break;
            sections.push_back({twist, camber, lift});
        }
        return sections;
    }

    engine_test::EngineRun run;
    polar_test::PolarModel model;  // Mach grid 0.1, 0.6 (and the spare 5)
};

// Verifies against theory. The design lookup reads the polar at the lower
// Mach grid value of the station's bracket, and the model's lift slope is
// 0.1 / sqrt(1 - M^2) per degree (Prandtl-Glauert): at a speed of sound that
// puts the grid value 0.6 between the inner and the outer stations, the
// outer stations need the attack angle CL / slope less by
// CL (1 / slope(0.1) - 1 / slope(0.6)) degrees than with all stations
// below Mach 0.6, the inner stations the same angle, and all the same camber
// and lift. The inflow angles do not depend on the speed of sound.
TEST_F(DesignMach, StationsBeyondAMachGridValueTakeItsSections) {
    // Resultant speed at the blade, without the induced velocities (which
    // change it by a few per cent): sqrt(V^2 + (pi n D x)^2), n D = V / J.
    const auto speedAt = [](double x) { return std::hypot(kSpeed, kPi * kSpeed / kJ * x); };
    const double a = speedAt(0.6) / 0.6;  // Mach 0.6 midway between 0.5 and 0.7
    const std::vector<Section> subsonic = Design(1e4);
    const std::vector<Section> faster = Design(a);
    ASSERT_EQ(subsonic.size(), kStations.size());
    ASSERT_EQ(faster.size(), kStations.size());

    const auto slope = [](double mach) { return 0.1 / std::sqrt(1.0 - mach * mach); };
    for (std::size_t k = 0; k < kStations.size(); ++k) {
        const double mach = speedAt(kStations[k]) / a;
        SCOPED_TRACE(::testing::Message()
                     << "station at r/R " << kStations[k] << ", Mach about " << mach);
        ASSERT_GT(std::fabs(mach - 0.6), 0.05);  // clear of the grid value
        const Section& s = subsonic[k];
        const Section& f = faster[k];
        EXPECT_NEAR(f.camber, s.camber, 1e-4);
        EXPECT_NEAR(f.lift, s.lift, 1e-4);
        const double shift = mach > 0.6 ? s.lift * (1.0 / slope(0.6) - 1.0 / slope(0.1)) : 0.0;
        // Each design ends its angle search within a bracket of 0.1 degree.
        EXPECT_NEAR(f.twist - s.twist, shift, 0.2);
    }
}

}  // namespace
