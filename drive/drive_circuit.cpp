#include "drive/drive_circuit.h"

#include <cmath>

DriveFaults CheckDrive(const ElectricDrive& drive) {
    DriveFaults faults = CheckMotor(drive.motor);
    for (DriveFault& f : CheckSpeedController(drive.controller)) faults.push_back(f);
    for (DriveFault& f : CheckBattery(drive.battery)) faults.push_back(f);
    return faults;
}

double CircuitResistance(const ElectricDrive& drive, double throttle) {
    const double batteryPart = throttle * throttle * PackResistance(drive.battery);
    return drive.motor.resistanceOhm + (drive.controller.byEfficiency()
                                            ? batteryPart / drive.controller.efficiency
                                            : drive.controller.resistanceOhm + batteryPart);
}

double MotorCurrentAtThrottle(const ElectricDrive& drive, double s, double throttle, double omega) {
    const double source = throttle * PackOpenCircuitVoltage(drive.battery, s);
    return (source - omega / KvRadPerVoltSecond(drive.motor)) / CircuitResistance(drive, throttle);
}

double IdealShaftSpeed(const ElectricDrive& drive, double s, double throttle) {
    return KvRadPerVoltSecond(drive.motor) * throttle * PackOpenCircuitVoltage(drive.battery, s);
}

std::optional<double> ThrottleForMotorState(const ElectricDrive& drive, double s, double currentA,
                                            double voltageV) {
    const double E = PackOpenCircuitVoltage(drive.battery, s);
    const bool byEfficiency = drive.controller.byEfficiency();
    const double a = PackResistance(drive.battery) * currentA /
                     (byEfficiency ? drive.controller.efficiency : 1.0);
    const double c = voltageV + (byEfficiency ? 0.0 : currentA * drive.controller.resistanceOhm);
    const double discriminant = E * E - 4 * a * c;
    if (!(E > 0) || discriminant < 0) return std::nullopt;
    // The smaller root, in the form that does not cancel when a is small.
    return 2 * c / (E + std::sqrt(discriminant));
}

BusState BusStateAt(const ElectricDrive& drive, double s, double throttle, double motorCurrentA) {
    BusState bus;
    bus.batteryCurrentA = throttle * motorCurrentA /
                          (drive.controller.byEfficiency() ? drive.controller.efficiency : 1.0);
    bus.batteryVoltageV = PackOpenCircuitVoltage(drive.battery, s) -
                          bus.batteryCurrentA * PackResistance(drive.battery);
    bus.electricalPowerW = bus.batteryVoltageV * bus.batteryCurrentA;
    return bus;
}
