// Flight time of a drive holding one motor state (the RPM and torque of a
// thrust held constant, in hover or at a cruise speed against its drag):
// as the charge is used the cells' open-circuit voltage falls, the
// throttle rises to keep the motor's voltage and the battery current with
// it. The time from the start charge to the reserve is
//   t = integral from s_reserve to s_start of C / I_bus(s) ds
// (C the pack's capacity in A s), by the trapezoidal rule on 1000 steps.
// When the throttle would have to exceed 1 before the reserve, the flight
// ends there.
#pragma once

#include "drive/drive_circuit.h"

struct FlightTime {
    double seconds = 0;
    double endCharge = 0;            // the state of charge at the end
    bool throttleExhausted = false;  // ended before the reserve: full throttle
};

FlightTime FlightTimeAt(const ElectricDrive& drive, double motorCurrentA, double motorVoltageV,
                        double reserve, double startCharge = 1);
