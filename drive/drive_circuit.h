// The electric circuit of a drive: battery, speed controller and motor in
// a row. At throttle d and state of charge s the motor sees the source
// d E(s) behind a resistance that grows with d:
//   resistance controller:  I_m = (d E - Omega/Kv_rad) / (R + R_c + d^2 R_b)
//   efficiency controller:  I_m = (d E - Omega/Kv_rad) / (R + d^2 R_b / eta)
// (E the pack's open-circuit voltage, R_b its resistance), and the other
// way round, a motor state (I_m, V_m) needs the throttle d that solves
//   R_b I_m d^2 - E d + (V_m + I_m R_c) = 0   (R_b I_m / eta, and V_m, for
//   an efficiency controller).
#pragma once

#include <optional>

#include "drive/battery.h"
#include "drive/bldc_motor.h"
#include "drive/speed_controller.h"

struct ElectricDrive {
    BldcMotor motor;
    SpeedController controller;
    Battery battery;
};

// Every fault of the drive's parameters.
DriveFaults CheckDrive(const ElectricDrive& drive);

// The resistance (ohm) in series with the motor's back EMF at throttle d.
double CircuitResistance(const ElectricDrive& drive, double throttle);

// The motor current (A) at throttle d, state of charge s and shaft speed
// omega (rad/s); needs CircuitResistance(drive, d) > 0.
double MotorCurrentAtThrottle(const ElectricDrive& drive, double s, double throttle, double omega);

// The shaft speed (rad/s) of a drive without resistance at throttle d:
// Omega = Kv_rad d E(s), whatever the torque.
double IdealShaftSpeed(const ElectricDrive& drive, double s, double throttle);

// The smallest throttle that gives the motor current I_m at terminal
// voltage V_m; none when no throttle does (the bus cannot deliver it).
std::optional<double> ThrottleForMotorState(const ElectricDrive& drive, double s, double currentA,
                                            double voltageV);

// The bus side of a motor state at throttle d.
struct BusState {
    double batteryCurrentA = 0;
    double batteryVoltageV = 0;
    double electricalPowerW = 0;  // V_bus I_bus, the battery's output
};
BusState BusStateAt(const ElectricDrive& drive, double s, double throttle, double motorCurrentA);
