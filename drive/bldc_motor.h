// The brushless DC motor of constant parameters (the first-order model):
// speed constant Kv, winding resistance R and no-load current I0, with the
// no-load current optionally given at a reference voltage and growing with
// speed, and optional limits of current and power.
//
//   V = I R + Omega / Kv_rad        terminal voltage (V)
//   Q = (I - I0(Omega)) / Kv_rad    shaft torque (N m)
//
// with Omega the shaft speed (rad/s) and Kv_rad = Kv * 2 pi / 60 (rad/s
// per V). Example:
//   BldcMotor m;  m.kvRpmPerVolt = 920;  m.resistanceOhm = 0.12;  m.noLoadCurrentA = 0.6;
//   double I = MotorCurrentForTorque(m, 0.2, 900.0);  // A at 0.2 N m, 900 rad/s
#pragma once

#include "drive/drive_fault.h"

struct BldcMotor {
    double kvRpmPerVolt = 0;    // Kv: no-load speed per volt (rpm/V)
    double resistanceOhm = 0;   // R: winding resistance (ohm), 0 allowed
    double noLoadCurrentA = 0;  // I0: no-load current (A)
    // The voltage at which I0 was measured (V); 0: I0 does not change with
    // speed. With it, I0 grows as (Omega / Omega0)^exponent, Omega0 the
    // no-load speed at that voltage.
    double noLoadVoltageV = 0;
    double noLoadCurrentExponent = 0;  // dimensionless, 0: constant I0
    double maxCurrentA = 0;            // 0: no limit
    double maxPowerW = 0;              // electrical input power limit, 0: none
};

// Kv in rad/s per V.
double KvRadPerVoltSecond(const BldcMotor& motor);

// I0 at shaft speed `omega` (rad/s), in A.
double NoLoadCurrent(const BldcMotor& motor, double omega);

// V = I R + Omega / Kv_rad: the terminal voltage (V) at current `currentA`
// and shaft speed `omega` (rad/s).
double MotorTerminalVoltage(const BldcMotor& motor, double currentA, double omega);

// Q = (I - I0) / Kv_rad: the shaft torque (N m).
double MotorShaftTorque(const BldcMotor& motor, double currentA, double omega);

// The current (A) that gives shaft torque `torqueNm` at `omega` (rad/s).
double MotorCurrentForTorque(const BldcMotor& motor, double torqueNm, double omega);

// The faults of the motor's parameters, fields named below `section`
// ("motor.kv", ...).
DriveFaults CheckMotor(const BldcMotor& motor, const std::string& section = "motor");
