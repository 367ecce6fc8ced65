// The commented project file of a whole electric drive that `skarvel new
// drive FILE` writes (and examples/multirotor_drive.toml holds): a
// multirotor arm with its motor, a 4-cell battery and a fixed-pitch blade,
// a hover point with its flight time, a climb and full throttle.
#pragma once

#include <string>

const std::string& DriveProjectTemplate();
