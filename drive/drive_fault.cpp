#include "drive/drive_fault.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

std::string DriveNumberText(double value) {
    char text[32];
    for (int digits = 6; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value) break;
    }
    return text;
}

void RequirePositive(DriveFaults& faults, const std::string& field, double value) {
    if (!(std::isfinite(value) && value > 0))
        faults.push_back({field, DriveNumberText(value), "must be above 0"});
}
