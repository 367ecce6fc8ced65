#include "noise/sound_level.h"

#include <cmath>
#include <limits>

double SoundPressureLevel(double pRmsPa) {
    if (pRmsPa <= 0) return -std::numeric_limits<double>::infinity();
    return 20.0 * std::log10(pRmsPa / kReferencePressurePa);
}

double EnergySum(const std::vector<double>& levels) {
    double sum = 0;
    for (double level : levels)
        if (std::isfinite(level)) sum += std::pow(10.0, level / 10.0);
    return sum > 0 ? 10.0 * std::log10(sum) : -std::numeric_limits<double>::infinity();
}

double AWeighting(double frequencyHz) {
    // IEC 61672-1:2013, Electroacoustics - Sound level meters - Part 1,
    // Annex E, the A-weighting A(f) = 20 log10(f4^2 f^4 / ((f^2 + f1^2)
    // sqrt(f^2 + f2^2) sqrt(f^2 + f3^2) (f^2 + f4^2))) - A1000, with its pole
    // frequencies f1..f4 (Hz) and A1000 = -2.000 dB, the value at 1 kHz.
    constexpr double f1 = 20.598997, f2 = 107.65265, f3 = 737.86223, f4 = 12194.217;
    constexpr double a1000 = -2.000;
    const double f2sq = frequencyHz * frequencyHz;
    const double ratio = f4 * f4 * f2sq * f2sq /
                         ((f2sq + f1 * f1) * std::sqrt(f2sq + f2 * f2) * std::sqrt(f2sq + f3 * f3) *
                          (f2sq + f4 * f4));
    return 20.0 * std::log10(ratio) - a1000;
}
