// The benchmarks' performance deck: a three-blade propeller of constant
// pitch ratio 1.2 given at 9 geometry points, in "POWER" mode (blade-angle
// search for a power coefficient) at `advanceRatios` advance ratios from
// J 0.7 and `loads` power coefficients from 0.06 each, at 40 revolutions per
// second on a 2 m diameter, with the "FULL" or "REDUCED" report.
#pragma once

#include <cmath>
#include <sstream>
#include <string>

inline std::string PowerDeck(const char* report, int advanceRatios, int loads) {
    std::ostringstream deck;
    deck << "4\t10\t3\t9\t0.6\t0.2\t\n0\t\nUNIFORM\nBenchmark propeller\n9\n0.75\t"
         << std::atan(1.2f / (3.1415927f * 0.75f)) * 180.0f / 3.1415927f << "\n";
    for (int i = 0; i < 9; ++i) {
        const float x = 0.2f + 0.1f * static_cast<float>(i);
        const float twist = std::atan(1.2f / (3.1415927f * x)) * 180.0f / 3.1415927f;
        deck << x << "\t" << 0.09f - 0.04f * x << "\t" << 0.04f - 0.02f * x << "\t"
             << 0.2f - 0.14f * x << "\t" << twist << "\t\n";
    }
    deck << report << "\nK\nSI\nDIMENSIONLESS\nPOWER\n"
         << "-40\t2\t288.15\t0\t1.225\t340.29\t1.46e-05\t\n"
         << "0.7\t0.05\t" << advanceRatios << "\t\n0.06\t0.01\t" << loads << "\t\n99999\n"
         << "888.888\n";
    return deck.str();
}
