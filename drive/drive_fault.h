// A fault of a drive's input or of its operating point, as a value: the
// field it concerns ("motor.kv", "drive.point[2].throttle"), the value as
// given and the rule it breaks. The drive's models answer lists of them
// instead of throwing, so that the driver and the Python package report
// every fault at once.
#pragma once

#include <string>
#include <vector>

struct DriveFault {
    std::string field;
    std::string value;
    std::string rule;
};

using DriveFaults = std::vector<DriveFault>;

// "FIELD = VALUE: RULE".
inline std::string DriveFaultText(const DriveFault& fault) {
    return fault.field + (fault.value.empty() ? "" : " = " + fault.value) + ": " + fault.rule;
}

// The shortest text that reads back as `value` (for fault values).
std::string DriveNumberText(double value);

// Adds a fault to `faults` unless `value` is a finite number above 0.
void RequirePositive(DriveFaults& faults, const std::string& field, double value);
