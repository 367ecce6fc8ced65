// The performance analysis at dimensional targets: a thrust in newtons or
// pounds, a power in watts or horsepower, at a rotational speed in RPM.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "tests/engine_decks.h"
#include "tests/synthetic_polar.h"

namespace {

// Unit definitions (exact, or to eight figures).
constexpr double kMetresPerFoot = 0.3048;
constexpr double kMetresPerSecondPerKnot = 1852.0 / 3600.0;
constexpr double kNewtonsPerPoundForce = 4.4482216;  // 0.45359237 kg x 9.80665 m/s^2
constexpr double kWattsPerHorsepower = 745.69987;    // 550 ft lbf / s

// The operating point in SI units: 64 m/s at 2400 RPM on a 2 m propeller
// (J = V / (n D) = 0.8) in air of 1.225 kg/m^3.
constexpr double kSpeed = 64.0, kDiameter = 2.0, kRpm = 2400.0, kDensity = 1.225;
constexpr double kRevolutions = kRpm / 60.0;

struct TargetCase {
    const char* name;
    const char* units;   // "SI" or "IM"
    const char* load;    // "THRUST" or "POWER"
    double coefficient;  // the target as CT = T / (rho n^2 D^4) or CP = P / (rho n^3 D^5)
};

void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

// The target in the block's units: newtons or watts, pounds or horsepower.
double DimensionalTarget(const TargetCase& c) {
    const bool thrust = std::string(c.load) == "THRUST";
    const double si =
        thrust ? c.coefficient * kDensity * std::pow(kRevolutions, 2) * std::pow(kDiameter, 4)
               : c.coefficient * kDensity * std::pow(kRevolutions, 3) * std::pow(kDiameter, 5);
    if (std::string(c.units) == "SI") return si;
    return si / (thrust ? kNewtonsPerPoundForce : kWattsPerHorsepower);
}

// A three-blade propeller of constant pitch ratio 1.2 analysed at one
// dimensional target, with a full report.
std::string Deck(const TargetCase& c) {
    const bool si = std::string(c.units) == "SI";
    const float pi = 3.1415927f;
    std::ostringstream s;
    s << "4\t10\t3\t9\t0.8\t0.2\t\n0\t\nUNIFORM\nDimensional targets\n7\n0.75\t"
      << std::atan(1.2f / (pi * 0.75f)) * 180.0f / pi << "\n";
    for (int i = 0; i < 7; ++i) {
        const float x = 0.2f + 0.8f * static_cast<float>(i) / 6.0f;
        s << x << "\t" << 0.08f - 0.03f * x << "\t0.03\t" << 0.18f - 0.12f * x << "\t"
          << std::atan(1.2f / (pi * x)) * 180.0f / pi << "\t\n";
    }
    const double speed = si ? kSpeed : kSpeed / kMetresPerSecondPerKnot;
    const double diameter = si ? kDiameter : kDiameter / kMetresPerFoot;
    s.precision(9);
    s << "FULL\nK\n"
      << c.units << "\nDIMENSIONAL\n"
      << c.load << "\n"
      << speed << "\t" << diameter << "\t288.15\t0\t" << kDensity << "\t340.29\t1.46e-05\t\n"
      << kRpm << "\t0\t1\t\n"
      << DimensionalTarget(c) << "\t0\t1\t\n99999\n888.888\n";
    return s.str();
}

// The number after `label` in `text`, or NaN.
double After(const std::string& text, const std::string& label) {
    const std::size_t at = text.find(label);
    if (at == std::string::npos) return std::nan("");
    std::istringstream in(text.substr(at + label.size()));
    double v = std::nan("");
    in >> v;
    return v;
}

class DimensionalTargets : public ::testing::TestWithParam<TargetCase> {};

// Verifies against theory: the definitions J = V / (n D), CT = T / (rho n^2
// D^4), CP = P / (rho n^3 D^5) and of the imperial units. The analysis meets
// the target within its convergence tolerance (1 %); the report states the
// same point in coefficients and in newtons and kilowatts, pounds and
// horsepower.
TEST_P(DimensionalTargets, MeetTheTargetAndReportItInBothUnitSystems) {
    const TargetCase& c = GetParam();
    polar_test::PolarModel model;
    model.mach = {0.0f, 0.95f, 5.0f};
    engine_test::EngineRun run;
    polar_test::WritePolar(run.polar, model);
    ASSERT_EQ(run.Run(Deck(c)), 0) << run.Error();
    const std::string text = run.Output();
    ASSERT_NE(text.find("CONDITION 00001"), std::string::npos) << text;

    EXPECT_NEAR(After(text, ", J = "), kSpeed / (kRevolutions * kDiameter), 1e-4);
    EXPECT_NEAR(After(text, ", RPM = "), kRpm, 0.01);
    const double ct = After(text, "CtCmp  = "), cp = After(text, "CpCmp  = ");
    const double newtons = After(text, ", THRUST = "), kilowatts = After(text, ", POWER  = ");
    const double thrustScale = kDensity * std::pow(kRevolutions, 2) * std::pow(kDiameter, 4);
    const double powerScale = thrustScale * kRevolutions * kDiameter;
    EXPECT_NEAR(newtons, ct * thrustScale, 2e-3 * newtons);  // CtCmp has four decimals
    EXPECT_NEAR(kilowatts * 1000.0, cp * powerScale, 2e-3 * kilowatts * 1000.0);
    EXPECT_NEAR(After(text, " Newtons = "), newtons / kNewtonsPerPoundForce, 1e-3 * newtons);
    EXPECT_NEAR(After(text, " KWatts  = "), kilowatts * 1000.0 / kWattsPerHorsepower,
                1e-3 * kilowatts);

    const bool thrust = std::string(c.load) == "THRUST";
    EXPECT_NEAR(thrust ? ct : cp, c.coefficient, 0.01 * c.coefficient);
    const double targetSi = thrust ? c.coefficient * thrustScale : c.coefficient * powerScale;
    EXPECT_NEAR(thrust ? newtons : kilowatts * 1000.0, targetSi, 0.01 * targetSi);
}

INSTANTIATE_TEST_SUITE_P(Targets, DimensionalTargets,
                         ::testing::Values(TargetCase{"NewtonsAt2400Rpm", "SI", "THRUST", 0.08},
                                           TargetCase{"WattsAt2400Rpm", "SI", "POWER", 0.1},
                                           TargetCase{"PoundsAndKnots", "IM", "THRUST", 0.06},
                                           TargetCase{"HorsepowerAndKnots", "IM", "POWER", 0.08}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
