#include "drive/speed_controller.h"

#include <cmath>

DriveFaults CheckSpeedController(const SpeedController& controller, const std::string& section) {
    DriveFaults faults;
    if (!(std::isfinite(controller.resistanceOhm) && controller.resistanceOhm >= 0))
        faults.push_back({section + ".resistance", DriveNumberText(controller.resistanceOhm),
                          "may not be negative"});
    if (!(controller.efficiency > 0 && controller.efficiency <= 1))
        faults.push_back({section + ".efficiency", DriveNumberText(controller.efficiency),
                          "must lie above 0 and at most 1"});
    if (controller.byEfficiency() && controller.resistanceOhm > 0)
        faults.push_back({section + ".efficiency", DriveNumberText(controller.efficiency),
                          "give either resistance or efficiency, not both"});
    return faults;
}

DriveFaults CheckThrottle(double throttle, const std::string& field) {
    DriveFaults faults;
    if (!(throttle >= 0 && throttle <= 1))
        faults.push_back({field, DriveNumberText(throttle), "must lie between 0 and 1"});
    return faults;
}
