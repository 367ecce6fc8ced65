// What the [noise] section of a project file asks: the observers at which
// the tonal noise of every analysed point is computed, the number of
// harmonics, and the distance of the directivity.
//
//   [noise]
//   observers = [ { distance = "10 m", angle = "90 deg" }, { distance = "10 m", angle = "120 deg" }
//   ] harmonics = 10 directivity_distance = "10 m"   # optional: the first observer's distance
#pragma once

#include <string>
#include <vector>

#include "noise/tonal_noise.h"

struct NoiseRequest {
    std::vector<Observer> observers;
    std::vector<std::string> fields;  // "noise.observers[1]", ..., for messages
    int harmonics = 10;
    double directivityDistance = 0;  // m
};
