#include "noise/noise_checks.h"

#include <cmath>
#include <cstdio>

namespace {

std::string Number(double v, const char* unit) {
    char text[48];
    std::snprintf(text, sizeof text, "%.6g%s", v, unit);
    return text;
}

}  // namespace

std::vector<NoiseFinding> CheckNoiseObserver(const Observer& observer, double diameter,
                                             const std::string& field) {
    std::vector<NoiseFinding> found;
    const std::string distanceField = field + ".distance";
    const std::string distance = Number(observer.distance, " m");
    if (!std::isfinite(observer.distance) || observer.distance <= 0) {
        found.push_back({true, distanceField, distance, "must be a positive distance"});
    } else if (diameter > 0 && observer.distance <= diameter / 2) {
        found.push_back({true, distanceField, distance,
                         "lies inside the propeller disk (radius " + Number(diameter / 2, " m") +
                             "): the far-field method needs an observer outside it, several "
                             "diameters away"});
    } else if (diameter > 0 && observer.distance < diameter) {
        found.push_back({false, distanceField, distance,
                         "closer than one diameter (" + Number(diameter, " m") +
                             "): the near field, out of the far-field method's range; the "
                             "levels are indicative only"});
    }
    if (!std::isfinite(observer.angleDeg) || observer.angleDeg < 0 || observer.angleDeg > 180)
        found.push_back({true, field + ".angle", Number(observer.angleDeg, " deg"),
                         "must lie from 0 deg (upstream, on the axis) to 180 deg (downstream)"});
    return found;
}

std::vector<NoiseFinding> CheckNoiseHarmonics(double harmonics, const std::string& field) {
    if (std::isfinite(harmonics) && harmonics == std::floor(harmonics) && harmonics >= 1 &&
        harmonics <= kMostHarmonics)
        return {};
    return {{true, field, Number(harmonics, ""),
             "must be a whole number from 1 to " + std::to_string(kMostHarmonics)}};
}

std::vector<NoiseFinding> CheckNoiseRotor(const RotorNoiseInput& rotor, const std::string& field) {
    std::vector<NoiseFinding> found;
    if (rotor.blades < 1 || !(rotor.omega > 0) || rotor.stations.size() < 2 ||
        !(rotor.soundSpeed > 0) || !(rotor.density > 0)) {
        found.push_back({true, field, "", "has no turning rotor with radial loads to take"});
        return found;
    }
    const double machX = rotor.flightSpeed / rotor.soundSpeed;
    if (!(std::fabs(machX) < 1))
        found.push_back({true, field + " flight Mach number", Number(machX, ""),
                         "must be subsonic (below 1) for the method"});
    const double tip = rotor.stations.back().r * rotor.omega;
    const double tipMach = std::hypot(rotor.flightSpeed, tip) / rotor.soundSpeed;
    if (tipMach >= 1)
        found.push_back({false, field + " helical tip Mach number", Number(tipMach, ""),
                         "is supersonic: out of the method's range (subsonic tips); the levels "
                         "are indicative only"});
    return found;
}

std::string FindingText(const NoiseFinding& finding) {
    return std::string(finding.error ? "" : "warning: ") + finding.field +
           (finding.value.empty() ? "" : " = " + finding.value) + ": " + finding.rule;
}
