#include "drive/flight_time.h"

namespace {

constexpr int kSteps = 1000;
constexpr double kSecondsPerHour = 3600;

// The battery current (A) at state of charge s; none when the throttle
// cannot keep the motor's state.
std::optional<double> BusCurrent(const ElectricDrive& drive, double s, double currentA,
                                 double voltageV) {
    const std::optional<double> d = ThrottleForMotorState(drive, s, currentA, voltageV);
    if (!d || *d > 1) return std::nullopt;
    return BusStateAt(drive, s, *d, currentA).batteryCurrentA;
}

}  // namespace

FlightTime FlightTimeAt(const ElectricDrive& drive, double motorCurrentA, double motorVoltageV,
                        double reserve, double startCharge) {
    FlightTime flight;
    flight.endCharge = startCharge;
    const double capacity = drive.battery.capacityAh * kSecondsPerHour;
    const double ds = (startCharge - reserve) / kSteps;
    std::optional<double> previous = BusCurrent(drive, startCharge, motorCurrentA, motorVoltageV);
    if (!previous || !(*previous > 0)) {
        flight.throttleExhausted = !previous.has_value();
        return flight;
    }
    for (int k = 1; k <= kSteps; ++k) {
        const double s = startCharge - ds * k;
        const std::optional<double> current = BusCurrent(drive, s, motorCurrentA, motorVoltageV);
        if (!current || !(*current > 0)) {
            flight.throttleExhausted = true;
            return flight;
        }
        flight.seconds += capacity * ds * 0.5 * (1 / *previous + 1 / *current);
        flight.endCharge = s;
        previous = current;
    }
    return flight;
}
