// A whole blade at an operating point: a blade of constant section against
// the closed form of its centrifugal stress (theory), the root flap moment
// against the point's own thrust distribution integrated here
// independently, and the directions of deflection, twist and the warnings.
#include "structure/blade_structure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "export/blade_sections.h"

namespace {

BladeGeometry ConstantBlade() {
    BladeGeometry g;
    g.diameter = 0.254;
    g.hubRatio = 0.12;
    g.bladeCount = 2;
    for (float x : {0.15f, 0.3f, 0.5f, 0.7f, 0.85f, 1.0f})
        g.stations.push_back({x, 0.1f, 0.0f, 0.12f, 20.0f});
    return g;
}

StructureSettings Petg() {
    StructureSettings s;
    s.material = {"PETG", 1270, 2.0e9, 50e6, 0.75e9, ""};
    return s;
}

// Loads of an analysed point: the gradients at ten stations between the hub
// point 0.12 and the tip.
AnalysedLoads PointLoads() {
    AnalysedLoads a;
    a.thrust = 18;
    a.torque = 0.45;
    a.blades = 2;
    a.tipRadius = 0.127;
    a.hubX = 0.12;
    for (int i = 1; i <= 10; ++i) {
        const double x = 0.12 + 0.88 * (1 - std::cos(M_PI * (i - 0.5) / 20));
        a.x.push_back(x);
        a.thrustGradient.push_back(x * x * std::sqrt(1 - x) * 40);
        a.torqueGradient.push_back(x * x * 3);
    }
    return a;
}

TEST(BladeStructure, ConstantSectionCentrifugalStress) {
    const BladeGeometry g = ConstantBlade();
    ASSERT_EQ(ExportInputProblem(g, ExportConventions()), "");
    const double rpm = 9000, omega = rpm * 2 * M_PI / 60, R = 0.127, rho = 1270;
    const PointStructure p = AnalysePointStructure(g, 20, rpm, AnalysedLoads(), Petg());
    ASSERT_EQ(p.stations.size(), g.stations.size());
    for (const StationStructure& s : p.stations) {
        const double expected = rho * omega * omega * (R * R - s.radius * s.radius) / 2;
        EXPECT_NEAR(s.centrifugalStress, expected, 0.005 * rho * omega * omega * R * R / 2)
            << "r/R " << s.x;
        EXPECT_NEAR(s.stressMax, s.centrifugalStress, 1e-6 * expected + 1e-9);  // no bending
    }
    EXPECT_EQ(p.tipDeflection, 0);
}

TEST(BladeStructure, RootFlapMomentIsThatOfThePointsThrustPerBlade) {
    const BladeGeometry g = ConstantBlade();
    const AnalysedLoads a = PointLoads();
    const PointStructure p = AnalysePointStructure(g, 20, 8000, a, Petg());
    // The thrust per blade and metre, linear between the stations and zero
    // at the hub point and the tip, scaled to the point's thrust; its moment
    // about the root (the first station) by the midpoint rule.
    std::vector<double> xs{a.hubX}, ts{0};
    for (std::size_t i = 0; i < a.x.size(); ++i) {
        xs.push_back(a.x[i]);
        ts.push_back(a.thrustGradient[i]);
    }
    xs.push_back(1);
    ts.push_back(0);
    auto t = [&](double x) {
        for (std::size_t i = 1; i < xs.size(); ++i)
            if (x <= xs[i])
                return ts[i - 1] + (ts[i] - ts[i - 1]) * (x - xs[i - 1]) / (xs[i] - xs[i - 1]);
        return 0.0;
    };
    const int n = 200000;
    double integral = 0, moment = 0;
    const double root = g.stations.front().radius;
    for (int i = 0; i < n; ++i) {
        const double x = a.hubX + (1 - a.hubX) * (i + 0.5) / n;
        const double dx = (1 - a.hubX) / n;
        integral += t(x) * dx;
        if (x > root) moment += t(x) * (x - root) * a.tipRadius * dx;
    }
    const double expected = a.thrust / a.blades * moment / integral;
    EXPECT_NEAR(p.stations.front().flapMoment, expected, 0.01 * expected);
}

TEST(BladeStructure, LoadsBendTheBladeForwardAndThePullTwistsItToFinePitch) {
    const PointStructure p = AnalysePointStructure(ConstantBlade(), 20, 8000, PointLoads(), Petg());
    EXPECT_GT(p.tipDeflection, 0);
    EXPECT_LT(p.twistChange, 0);
    EXPECT_GT(p.flapFrequency, p.flap.omega0 / (2 * M_PI));  // stiffened by the pull
    EXPECT_GT(p.lagFrequency, p.flapFrequency);              // stiffer in the plane of rotation
    const StationStructure& root = p.stations.front();
    EXPECT_GT(root.stressMax, root.centrifugalStress);
    EXPECT_NEAR(root.safetyFactor, 50e6 / std::fabs(root.stressMax), 1e-9);
}

TEST(BladeStructure, WarnsOfALowSafetyFactorAndOfResonance) {
    StructureSettings s = Petg();
    const PointStructure safe = AnalysePointStructure(ConstantBlade(), 20, 8000, PointLoads(), s);
    double weakest = 1e9;
    for (const StationStructure& st : safe.stations)
        if (st.safetyFactor > 0) weakest = std::min(weakest, st.safetyFactor);
    s.safetyFactor = weakest * 1.1;
    const PointStructure unsafe = AnalysePointStructure(ConstantBlade(), 20, 8000, PointLoads(), s);
    ASSERT_FALSE(unsafe.warnings.empty());
    EXPECT_EQ(unsafe.warnings.front().rfind("safety factor ", 0), 0u) << unsafe.warnings.front();

    // The speed at which the first flap frequency is twice the rotational
    // frequency (a fixed point, found by iteration).
    double rpm = 8000;
    for (int i = 0; i < 50; ++i)
        rpm = 60 *
              AnalysePointStructure(ConstantBlade(), 20, rpm, PointLoads(), Petg()).flapFrequency /
              2;
    const PointStructure resonant =
        AnalysePointStructure(ConstantBlade(), 20, rpm, PointLoads(), Petg());
    bool named = false;
    for (const std::string& w : resonant.warnings)
        named = named || (w.find("flap frequency") != std::string::npos &&
                          w.find("within 10 % of 2P") != std::string::npos);
    EXPECT_TRUE(named);
}

TEST(BladeStructure, PrintabilityVolumeAndMass) {
    // A constant section: volume = A (R - r0); A = 0.6809 t c^2 for a NACA
    // 4-digit section (the integral of its half-thickness, within 0.5 %).
    const BladeGeometry g = ConstantBlade();
    StructureSettings s = Petg();
    const BladePrintability p = PrintabilityOfBlade(g, s);
    const double c = 0.1 * g.diameter, R = g.diameter / 2;
    const double volume = 0.6809 * 0.12 * c * c * (R - 0.15 * R);
    EXPECT_NEAR(p.volume, volume, 0.005 * volume);
    EXPECT_NEAR(p.mass, p.volume * 1270, 1e-12);
    ASSERT_EQ(p.stations.size(), g.stations.size());
    s.nozzle = 4e-3;  // thicker than the 3.05 mm sections
    for (const StationPrintability& st : PrintabilityOfBlade(g, s).stations)
        EXPECT_EQ(st.problem.rfind("thinner than the nozzle", 0), 0u);
}

}  // namespace
