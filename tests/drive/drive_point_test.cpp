// The operating point of a whole drive on an analytic propeller (thrust and
// power coefficients linear in the advance ratio, so that every answer can
// be checked independently): the motor's equations on every point, the
// ideal drive's RPM, the targets met within 0.1 % in few analyses, the
// flight time against closed forms, and every bad input named.
#include <gtest/gtest.h>

#include <cmath>

#include "drive/drive_point.h"
#include "drive/flight_time.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDiameter = 0.254;
constexpr double kDensity = 1.225;

// CT = 0.11 - 0.09 J, CP = 0.045 - 0.03 J (a fixed-pitch blade's straight
// lines), in air of 1.225 kg/m^3 whatever the altitude; each call counted.
struct LinearPropeller {
    int calls = 0;
    int analyses = 0;
    PropellerAnalysis Analysis() {
        return [this](const std::vector<PropellerQuery>& queries) {
            ++calls;
            std::vector<PropellerAnswer> answers;
            for (const PropellerQuery& q : queries) {
                ++analyses;
                const double n = q.rpm / 60;
                const double J = q.flight.speedMs / (n * kDiameter);
                PropellerAnswer a;
                a.ok = true;
                a.rpm = q.rpm;
                a.densityKgM3 = kDensity;
                a.thrustN = (0.11 - 0.09 * J) * kDensity * n * n * std::pow(kDiameter, 4);
                const double power =
                    (0.045 - 0.03 * J) * kDensity * n * n * n * std::pow(kDiameter, 5);
                a.torqueNm = power / (2 * kPi * n);
                answers.push_back(a);
            }
            return answers;
        };
    }
};

ElectricDrive Drive() {
    ElectricDrive d;
    d.motor.kvRpmPerVolt = 920;
    d.motor.resistanceOhm = 0.12;
    d.motor.noLoadCurrentA = 0.6;
    d.motor.noLoadVoltageV = 10;
    d.motor.noLoadCurrentExponent = 0.5;
    d.controller.resistanceOhm = 0.006;
    d.battery.seriesCells = 4;
    d.battery.capacityAh = 5;
    d.battery.cellResistanceOhm = 0.004;
    return d;
}

DrivePointRequest Point(DriveLoad load, double value, double speed = 0) {
    DrivePointRequest r;
    r.field = "drive.point[1]";
    r.load = load;
    r.value = value;
    r.flight.speedMs = speed;
    return r;
}

// Every kind of target, static and in forward flight: the target met
// within 0.1 %, V = I R + Omega/Kv_rad and Q = (I - I0)/Kv_rad within 0.1 %
// on the reported numbers, and the throttle consistent with the circuit.
TEST(DrivePoint, MotorEquationsHoldOnEveryPoint) {
    const ElectricDrive drive = Drive();
    const std::vector<DrivePointRequest> requests = {
        Point(DriveLoad::Throttle, 0.6), Point(DriveLoad::Throttle, 0.9, 8),
        Point(DriveLoad::Thrust, 7.4),   Point(DriveLoad::Thrust, 6, 10),
        Point(DriveLoad::Power, 150),    Point(DriveLoad::Torque, 0.15, 5),
    };
    LinearPropeller propeller;
    const auto results = SolveDrivePoints(drive, kDiameter, requests, 0.2, propeller.Analysis());
    ASSERT_EQ(results.size(), requests.size());
    const double kvRad = 920 * 2 * kPi / 60;
    for (std::size_t i = 0; i < results.size(); ++i) {
        const DrivePointResult& p = results[i];
        ASSERT_TRUE(p.solved) << i << ": " << (p.faults.empty() ? "" : DriveFaultText(p.faults[0]));
        const double omega = p.rpm * 2 * kPi / 60;
        const double I0 = 0.6 * std::sqrt(omega / (kvRad * 10));
        EXPECT_NEAR(p.torqueNm, (p.motorCurrentA - I0) / kvRad, 1e-3 * p.torqueNm) << i;
        EXPECT_NEAR(p.motorVoltageV, p.motorCurrentA * 0.12 + omega / kvRad, 1e-3 * p.motorVoltageV)
            << i;
        EXPECT_NEAR(p.shaftPowerW, p.torqueNm * omega, 1e-9 * p.shaftPowerW) << i;
        // The controller: V_m = d V_bus - I R_c, I_bus = d I_m.
        EXPECT_NEAR(p.motorVoltageV, p.throttle * p.batteryVoltageV - p.motorCurrentA * 0.006,
                    1e-3 * p.motorVoltageV)
            << i;
        EXPECT_NEAR(p.batteryCurrentA, p.throttle * p.motorCurrentA, 1e-9) << i;
        EXPECT_LE(p.analyses, 6) << i;
    }
    EXPECT_NEAR(results[2].thrustN, 7.4, 7.4e-3);
    EXPECT_NEAR(results[3].thrustN, 6, 6e-3);
    EXPECT_NEAR(results[4].shaftPowerW, 150, 0.15);
    EXPECT_NEAR(results[5].torqueNm, 0.15, 1.5e-4);
    EXPECT_DOUBLE_EQ(results[0].throttle, 0.6);
    // The searches stepped together: no more engine calls than the slowest point's analyses.
    int slowest = 0;
    for (const DrivePointResult& p : results) slowest = std::max(slowest, p.analyses);
    EXPECT_EQ(propeller.calls, slowest);
}

// With R = 0, I0 = 0 and an ideal controller and battery, the RPM is Kv
// times the voltage, exactly, after one analysis.
TEST(DrivePoint, IdealDriveTurnsAtKvTimesVoltage) {
    ElectricDrive drive;
    drive.motor.kvRpmPerVolt = 920;
    drive.battery.chemistry = CellChemistry::Table;
    drive.battery.table = {{0, 3.7}, {1, 3.7}};
    drive.battery.seriesCells = 4;
    drive.battery.capacityAh = 5;
    LinearPropeller propeller;
    const auto results = SolveDrivePoints(drive, kDiameter, {Point(DriveLoad::Throttle, 0.5)}, 0.2,
                                          propeller.Analysis());
    ASSERT_TRUE(results[0].solved);
    EXPECT_EQ(results[0].rpm, 920 * 0.5 * 4 * 3.7);
    EXPECT_EQ(results[0].analyses, 1);
    EXPECT_NEAR(results[0].motorVoltageV, 0.5 * 4 * 3.7, 1e-12);
}

// Flight time against closed forms. A battery of constant voltage E and no
// resistance: I_bus = V_m I_m / E, t = (1 - reserve) C / I_bus. A voltage
// falling linearly, E(s) = a + b s: t = C / (V_m I_m) * integral of E ds.
TEST(FlightTime, ClosedForms) {
    ElectricDrive drive = Drive();
    drive.controller.resistanceOhm = 0;
    drive.battery.cellResistanceOhm = 0;
    drive.battery.chemistry = CellChemistry::Table;
    drive.battery.table = {{0, 3.7}, {1, 3.7}};
    const double Im = 10, Vm = 9;
    const double capacity = 5 * 3600;
    FlightTime f = FlightTimeAt(drive, Im, Vm, 0.2);
    EXPECT_NEAR(f.seconds, 0.8 * capacity / (Vm * Im / (4 * 3.7)), 0.005 * f.seconds);
    EXPECT_FALSE(f.throttleExhausted);
    drive.battery.table = {{0, 3.3}, {1, 4.2}};
    f = FlightTimeAt(drive, Im, Vm, 0.2);
    const double integral = 4 * (3.3 * 0.8 + 0.9 * (1 - 0.04) / 2);  // of E from 0.2 to 1
    EXPECT_NEAR(f.seconds, capacity / (Vm * Im) * integral, 0.005 * f.seconds);
    // A motor voltage the pack holds only while above 3.5 V a cell: the
    // flight ends at full throttle, at s = (3.5 - 3.3) / 0.9.
    f = FlightTimeAt(drive, Im, 14, 0.2);
    EXPECT_TRUE(f.throttleExhausted);
    EXPECT_NEAR(f.endCharge, 0.2 / 0.9, 2e-3);
}

// A hover point asked for its flight time gets it; in hover the whole
// drive's efficiency is the ideal power T^1.5 / sqrt(2 rho A) over P_bus.
TEST(DrivePoint, HoverFlightTimeAndFigures) {
    DrivePointRequest hover = Point(DriveLoad::Thrust, 7.4);
    hover.flightTime = true;
    LinearPropeller propeller;
    const auto r = SolveDrivePoints(Drive(), kDiameter, {hover}, 0.2, propeller.Analysis());
    ASSERT_TRUE(r[0].solved);
    ASSERT_TRUE(r[0].flightTimeS.has_value());
    EXPECT_GT(*r[0].flightTimeS, 0.8 * 5 * 3600 / r[0].batteryCurrentA * 0.9);
    EXPECT_LT(*r[0].flightTimeS, 0.8 * 5 * 3600 / r[0].batteryCurrentA * 1.1);
    const double ideal =
        std::pow(r[0].thrustN, 1.5) / std::sqrt(2 * kDensity * kPi * kDiameter * kDiameter / 4);
    EXPECT_NEAR(r[0].driveEfficiency, ideal / r[0].electricalPowerW, 1e-12);
    EXPECT_NEAR(r[0].gramsPerWatt, r[0].thrustN / 9.80665 * 1000 / r[0].electricalPowerW, 1e-12);
    EXPECT_FALSE(r[0].propellerEfficiency.has_value());
    // Below the reserve already: no flight time, and a warning that says so.
    hover.charge = 0.15;
    const auto low = SolveDrivePoints(Drive(), kDiameter, {hover}, 0.2, propeller.Analysis());
    ASSERT_TRUE(low[0].solved);
    EXPECT_FALSE(low[0].flightTimeS.has_value());
    ASSERT_FALSE(low[0].warnings.empty());
    EXPECT_NE(low[0].warnings.back().find("not above the reserve"), std::string::npos);
}

struct BadPoint {
    const char* name;
    DrivePointRequest request;
    void (*spoil)(ElectricDrive&);
    const char* field;
    const char* rule;
};

// Every bad input of a point is a fault naming the field, the value and
// the rule, never a result.
TEST(DrivePoint, BadInputIsNamed) {
    DrivePointRequest timedThrottle = Point(DriveLoad::Throttle, 0.5);
    timedThrottle.flightTime = true;
    DrivePointRequest emptyBattery = Point(DriveLoad::Thrust, 5);
    emptyBattery.charge = 0;
    const BadPoint cases[] = {
        {"throttle above 1", Point(DriveLoad::Throttle, 1.2), nullptr, "drive.point[1].throttle",
         "must lie between 0 and 1"},
        {"throttle below 0", Point(DriveLoad::Throttle, -0.2), nullptr, "drive.point[1].throttle",
         "must lie between 0 and 1"},
        {"throttle 0", Point(DriveLoad::Throttle, 0), nullptr, "drive.point[1].throttle",
         "too low to turn the motor"},
        {"voltage too low", Point(DriveLoad::Throttle, 0.05),
         [](ElectricDrive& d) { d.motor.noLoadCurrentExponent = 0, d.motor.noLoadCurrentA = 8; },
         "drive.point[1].throttle", "too low to turn the motor"},
        {"thrust beyond the motor", Point(DriveLoad::Thrust, 60), nullptr, "drive.point[1].thrust",
         "no RPM up to"},
        {"negative thrust", Point(DriveLoad::Thrust, -3), nullptr, "drive.point[1].thrust",
         "must be above 0"},
        {"flight time of a throttle", timedThrottle, nullptr, "drive.point[1].flight_time",
         "needs a thrust held"},
        {"empty battery", emptyBattery, nullptr, "drive.point[1].charge", "above 0"},
    };
    for (const BadPoint& c : cases) {
        ElectricDrive drive = Drive();
        if (c.spoil) c.spoil(drive);
        LinearPropeller propeller;
        const auto r = SolveDrivePoints(drive, kDiameter, {c.request}, 0.2, propeller.Analysis());
        EXPECT_FALSE(r[0].solved) << c.name;
        ASSERT_FALSE(r[0].faults.empty()) << c.name;
        EXPECT_EQ(r[0].faults[0].field, c.field) << c.name;
        EXPECT_NE(r[0].faults[0].rule.find(c.rule), std::string::npos)
            << c.name << ": " << r[0].faults[0].rule;
    }
}

// A thrust the motor can turn the propeller for, but only at more than the
// battery's voltage allows: a fault, not a throttle above 1. (A propeller
// that needs its thrust at a low RPM but with a torque the motor cannot
// give at the full-throttle voltage.)
TEST(DrivePoint, ThrustNeedingMoreThanFullThrottle) {
    ElectricDrive drive = Drive();
    drive.motor.resistanceOhm = 1.5;  // a weak motor: its torque falls steeply with speed
    LinearPropeller propeller;
    const auto r = SolveDrivePoints(drive, kDiameter, {Point(DriveLoad::Thrust, 9)}, 0.2,
                                    propeller.Analysis());
    ASSERT_FALSE(r[0].solved);
    EXPECT_NE(r[0].faults[0].rule.find("beyond what the drive can give"), std::string::npos)
        << r[0].faults[0].rule;
}

}  // namespace
