// Whether a noise request lies in the range of the far-field method
// (noise/tonal_noise.h): each finding names the field, its value and the
// rule it breaks; an error leaves the observer or the point without
// levels, a warning keeps them.
#pragma once

#include <string>
#include <vector>

#include "noise/tonal_noise.h"

struct NoiseFinding {
    bool error = false;  // false: a warning
    std::string field;   // as "noise.observers[2].distance"
    std::string value;   // as given, with its unit
    std::string rule;
};

// The most harmonics asked for.
constexpr int kMostHarmonics = 100;

// The observer `field` (its distance and angle) for a propeller of
// diameter D (m; 0 when not known yet, which skips the rules that need it):
// distance positive, angle from 0 to 180 deg, outside the propeller disk
// (an error) and at least one diameter away (a warning: the near field).
std::vector<NoiseFinding> CheckNoiseObserver(const Observer& observer, double diameter,
                                             const std::string& field);

// The number of harmonics: from 1 to kMostHarmonics.
std::vector<NoiseFinding> CheckNoiseHarmonics(double harmonics, const std::string& field);

// The rotor of one point (`field` names it, as "point 3"): a turning rotor
// of at least one blade and two stations, subsonic flight (an error), and a
// subsonic helical tip Mach number (a warning).
std::vector<NoiseFinding> CheckNoiseRotor(const RotorNoiseInput& rotor, const std::string& field);

// "FIELD = VALUE: RULE", prefixed by "warning: " for a warning.
std::string FindingText(const NoiseFinding& finding);
