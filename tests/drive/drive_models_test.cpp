// The drive's component models against their closed forms: the motor's
// two equations, the published open-circuit voltage curves at their ends,
// the circuit solved both ways, and the faults of each model's parameters.
#include <gtest/gtest.h>

#include <cmath>

#include "drive/battery.h"
#include "drive/bldc_motor.h"
#include "drive/drive_circuit.h"
#include "drive/speed_controller.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

BldcMotor Motor() {
    BldcMotor m;
    m.kvRpmPerVolt = 920;
    m.resistanceOhm = 0.12;
    m.noLoadCurrentA = 0.6;
    return m;
}

ElectricDrive Drive() {
    ElectricDrive d;
    d.motor = Motor();
    d.controller.resistanceOhm = 0.006;
    d.battery.seriesCells = 4;
    d.battery.capacityAh = 5;
    d.battery.cellResistanceOhm = 0.004;
    return d;
}

// Verifies against theory: Kv_rad = Kv 2 pi / 60; V = I R + Omega/Kv_rad;
// Q = (I - I0)/Kv_rad, by hand for 920 rpm/V, 10 A, 1000 rad/s.
TEST(BldcMotor, EquationsByHand) {
    const BldcMotor m = Motor();
    const double kvRad = 920 * 2 * kPi / 60;  // 96.342 rad/s per V
    EXPECT_NEAR(KvRadPerVoltSecond(m), kvRad, 1e-12);
    EXPECT_NEAR(MotorTerminalVoltage(m, 10, 1000), 1.2 + 1000 / kvRad, 1e-12);
    EXPECT_NEAR(MotorShaftTorque(m, 10, 1000), 9.4 / kvRad, 1e-12);
    EXPECT_NEAR(MotorCurrentForTorque(m, MotorShaftTorque(m, 10, 1000), 1000), 10, 1e-12);
}

// The no-load current stated at 10 V and growing with the square root of
// speed: at four times the speed of 10 V it is twice as large.
TEST(BldcMotor, NoLoadCurrentGrowsAsStated) {
    BldcMotor m = Motor();
    m.noLoadVoltageV = 10;
    m.noLoadCurrentExponent = 0.5;
    const double omega10 = KvRadPerVoltSecond(m) * 10;
    EXPECT_NEAR(NoLoadCurrent(m, omega10), 0.6, 1e-12);
    EXPECT_NEAR(NoLoadCurrent(m, 4 * omega10), 1.2, 1e-12);
    m.noLoadVoltageV = 0;
    m.noLoadCurrentExponent = 0;
    EXPECT_EQ(NoLoadCurrent(m, 4 * omega10), 0.6);
}

// Chen and Rincon-Mora (2006): V_oc(1) = -1.031 e^-35 + 3.685 + 0.2156 -
// 0.1178 + 0.3201 = 4.1029 V, V_oc(0) = 3.685 - 1.031 = 2.654 V.
// Tremblay et al. (2007) Li-ion, full: 3.7348 - 0.00876 + 0.468 = 4.19404 V.
TEST(Battery, PublishedCurvesAtTheirEnds) {
    Battery b;
    b.seriesCells = 4;
    b.chemistry = CellChemistry::LiPo;
    EXPECT_NEAR(CellOpenCircuitVoltage(b, 1), 4.1029, 1e-4);
    EXPECT_NEAR(CellOpenCircuitVoltage(b, 0), 2.654, 1e-4);
    EXPECT_NEAR(PackOpenCircuitVoltage(b, 1), 4 * 4.1029, 4e-4);
    b.chemistry = CellChemistry::LiIon;
    EXPECT_NEAR(CellOpenCircuitVoltage(b, 1), 4.19404, 1e-5);
    for (CellChemistry c : {CellChemistry::LiPo, CellChemistry::LiIon}) {
        b.chemistry = c;
        for (double s = 0.05; s <= 1.0; s += 0.05)
            EXPECT_GT(CellOpenCircuitVoltage(b, s), CellOpenCircuitVoltage(b, s - 0.05))
                << ChemistryName(c) << " at " << s;
    }
    b.chemistry = CellChemistry::Table;
    b.table = {{0, 3.0}, {0.5, 3.8}, {1, 4.2}};
    EXPECT_NEAR(CellOpenCircuitVoltage(b, 0.75), 4.0, 1e-12);
    b.parallelCells = 2;
    b.cellResistanceOhm = 0.01;
    EXPECT_NEAR(PackResistance(b), 0.02, 1e-15);
}

// The circuit solved forwards (the current at a throttle) and backwards
// (the throttle of a motor state) agrees, for both kinds of controller.
TEST(DriveCircuit, ThrottleAndCurrentAreInverse) {
    for (const bool byEfficiency : {false, true}) {
        ElectricDrive d = Drive();
        if (byEfficiency) {
            d.controller.resistanceOhm = 0;
            d.controller.efficiency = 0.95;
        }
        const double omega = 900;
        const double current = MotorCurrentAtThrottle(d, 0.8, 0.7, omega);
        const double voltage = MotorTerminalVoltage(d.motor, current, omega);
        const auto throttle = ThrottleForMotorState(d, 0.8, current, voltage);
        ASSERT_TRUE(throttle.has_value());
        EXPECT_NEAR(*throttle, 0.7, 1e-12) << byEfficiency;
        // Power balance: the bus delivers the motor's input and the losses.
        const BusState bus = BusStateAt(d, 0.8, 0.7, current);
        const double losses = byEfficiency ? voltage * current * (1 / 0.95 - 1)
                                           : current * current * d.controller.resistanceOhm;
        EXPECT_NEAR(bus.electricalPowerW, voltage * current + losses, 1e-9);
    }
    // A motor state beyond the battery: no throttle gives it.
    ElectricDrive d = Drive();
    EXPECT_FALSE(ThrottleForMotorState(d, 1, 2000, 10).has_value());
}

// Without any resistance the speed is Kv times the voltage at the motor.
TEST(DriveCircuit, IdealDriveTurnsAtKvTimesVoltage) {
    ElectricDrive d = Drive();
    d.motor.resistanceOhm = 0;
    d.controller.resistanceOhm = 0;
    d.battery.cellResistanceOhm = 0;
    EXPECT_EQ(CircuitResistance(d, 0.5), 0);
    EXPECT_NEAR(IdealShaftSpeed(d, 1, 0.5) * 60 / (2 * kPi),
                920 * 0.5 * PackOpenCircuitVoltage(d.battery, 1), 1e-9);
}

struct ParameterCase {
    const char* name;
    void (*spoil)(ElectricDrive&);
    const char* field;
    const char* rule;
};

TEST(DriveChecks, EveryBadParameterIsNamed) {
    const ParameterCase cases[] = {
        {"kv zero", [](ElectricDrive& d) { d.motor.kvRpmPerVolt = 0; }, "motor.kv",
         "must be above 0"},
        {"resistance negative", [](ElectricDrive& d) { d.motor.resistanceOhm = -0.1; },
         "motor.resistance", "may not be negative"},
        {"exponent without voltage", [](ElectricDrive& d) { d.motor.noLoadCurrentExponent = 1; },
         "motor.no_load_current_exponent", "needs no_load_voltage"},
        {"capacity zero", [](ElectricDrive& d) { d.battery.capacityAh = 0; }, "battery.capacity",
         "must be above 0"},
        {"no cells", [](ElectricDrive& d) { d.battery.seriesCells = 0; }, "battery.cells",
         "whole number of at least 1"},
        {"half a cell", [](ElectricDrive& d) { d.battery.seriesCells = 3.5; }, "battery.cells",
         "whole number"},
        {"table unsorted",
         [](ElectricDrive& d) {
             d.battery.chemistry = CellChemistry::Table;
             d.battery.table = {{0.5, 3.8}, {0.2, 3.6}};
         },
         "battery.table[2]", "must increase"},
        {"efficiency above one", [](ElectricDrive& d) { d.controller.efficiency = 1.2; },
         "controller.efficiency", "above 0 and at most 1"},
        {"both losses",
         [](ElectricDrive& d) {
             d.controller.efficiency = 0.9;
             d.controller.resistanceOhm = 0.01;
         },
         "controller.efficiency", "either resistance or efficiency"},
    };
    EXPECT_TRUE(CheckDrive(Drive()).empty());
    for (const ParameterCase& c : cases) {
        ElectricDrive d = Drive();
        c.spoil(d);
        const DriveFaults faults = CheckDrive(d);
        ASSERT_EQ(faults.size(), 1u) << c.name;
        EXPECT_EQ(faults[0].field, c.field) << c.name;
        EXPECT_NE(faults[0].rule.find(c.rule), std::string::npos)
            << c.name << ": " << faults[0].rule;
    }
    EXPECT_EQ(CheckThrottle(1.5, "drive.point[1].throttle").size(), 1u);
    EXPECT_EQ(CheckThrottle(-0.1, "drive.point[1].throttle")[0].value, "-0.1");
    EXPECT_TRUE(CheckThrottle(1, "drive.point[1].throttle").empty());
}

}  // namespace
