// The speed controller (ESC) as an averaged switch: at throttle (duty) d
// it gives the motor d times the bus voltage and draws d times the motor
// current from the bus, with its losses either as a series resistance or
// as an efficiency:
//   resistance R_c:  V_motor = d V_bus - I_motor R_c,  I_bus = d I_motor
//   efficiency eta:  V_motor = d V_bus,                I_bus = d I_motor / eta
#pragma once

#include "drive/drive_fault.h"

struct SpeedController {
    double resistanceOhm = 0;  // R_c (ohm)
    double efficiency = 1;     // eta (0 < eta <= 1), used when below 1
    bool byEfficiency() const { return efficiency < 1; }
};

DriveFaults CheckSpeedController(const SpeedController& controller,
                                 const std::string& section = "controller");

// The faults of a throttle (duty) value: it must lie in 0..1.
DriveFaults CheckThrottle(double throttle, const std::string& field);
