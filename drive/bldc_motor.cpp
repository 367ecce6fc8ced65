#include "drive/bldc_motor.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

void RequireNotNegative(DriveFaults& faults, const std::string& field, double value) {
    if (!(std::isfinite(value) && value >= 0))
        faults.push_back({field, DriveNumberText(value), "may not be negative"});
}

}  // namespace

double KvRadPerVoltSecond(const BldcMotor& motor) { return motor.kvRpmPerVolt * 2 * kPi / 60; }

double NoLoadCurrent(const BldcMotor& motor, double omega) {
    if (!(motor.noLoadVoltageV > 0) || motor.noLoadCurrentExponent == 0)
        return motor.noLoadCurrentA;
    // I0(Omega) = I0 (Omega / Omega0)^k, Omega0 = Kv_rad V0: the user's
    // statement of how the no-load losses grow with speed.
    const double omega0 = KvRadPerVoltSecond(motor) * motor.noLoadVoltageV;
    return motor.noLoadCurrentA * std::pow(std::fabs(omega) / omega0, motor.noLoadCurrentExponent);
}

// The first-order DC motor: Hughes and Drury, "Electric Motors and Drives",
// 4th ed., 2013, ch. 3 (V = E + I R with E = Omega / Kv_rad, T = (I - I0) / Kv_rad,
// the no-load current standing for the friction and iron losses).
double MotorTerminalVoltage(const BldcMotor& motor, double currentA, double omega) {
    return currentA * motor.resistanceOhm + omega / KvRadPerVoltSecond(motor);
}

double MotorShaftTorque(const BldcMotor& motor, double currentA, double omega) {
    return (currentA - NoLoadCurrent(motor, omega)) / KvRadPerVoltSecond(motor);
}

double MotorCurrentForTorque(const BldcMotor& motor, double torqueNm, double omega) {
    return torqueNm * KvRadPerVoltSecond(motor) + NoLoadCurrent(motor, omega);
}

DriveFaults CheckMotor(const BldcMotor& motor, const std::string& section) {
    DriveFaults faults;
    RequirePositive(faults, section + ".kv", motor.kvRpmPerVolt);
    RequireNotNegative(faults, section + ".resistance", motor.resistanceOhm);
    RequireNotNegative(faults, section + ".no_load_current", motor.noLoadCurrentA);
    RequireNotNegative(faults, section + ".no_load_voltage", motor.noLoadVoltageV);
    RequireNotNegative(faults, section + ".no_load_current_exponent", motor.noLoadCurrentExponent);
    if (motor.noLoadCurrentExponent != 0 && !(motor.noLoadVoltageV > 0))
        faults.push_back({section + ".no_load_current_exponent",
                          DriveNumberText(motor.noLoadCurrentExponent),
                          "needs no_load_voltage, the voltage at which no_load_current was "
                          "measured"});
    RequireNotNegative(faults, section + ".max_current", motor.maxCurrentA);
    RequireNotNegative(faults, section + ".max_power", motor.maxPowerW);
    return faults;
}
