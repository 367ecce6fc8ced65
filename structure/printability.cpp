#include "structure/printability.h"

#include <cstdio>

#include "export/section_shape.h"

namespace {

// Chord position of the NACA 4-digit section's largest thickness; behind
// it the thickness falls monotonically to the closed trailing edge.
constexpr double kThickestPosition = 0.3;

std::string Millimetres(double metres) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f mm", metres * 1000);
    return text;
}

}  // namespace

SectionPrintability PrintabilityOf(const BladeSection& section, double nozzle) {
    SectionPrintability p;
    const double c = section.chord;
    p.thickness = section.thicknessRatio * c;
    if (p.thickness < nozzle) {
        p.thinTrailingEdge = c;
        return p;
    }
    // Bisection for the chord position behind the thickest point where the
    // thickness 2 y_t c falls to the nozzle width.
    double thick = kThickestPosition, thin = 1.0;
    for (int i = 0; i < 60; ++i) {
        const double x = 0.5 * (thick + thin);
        if (2 * Naca4HalfThickness(x, section.thicknessRatio) * c >= nozzle)
            thick = x;
        else
            thin = x;
    }
    p.thinTrailingEdge = (1 - thick) * c;
    return p;
}

std::string PrintabilityProblem(const BladeSection& section, const SectionPrintability& p,
                                double nozzle) {
    if (p.thickness < nozzle)
        return "thinner than the nozzle: " + Millimetres(p.thickness) + " thick, the nozzle " +
               Millimetres(nozzle);
    if (p.thinTrailingEdge > kThinTrailingEdgeFraction * section.chord)
        return "trailing edge thinner than the nozzle over " + Millimetres(p.thinTrailingEdge) +
               " of the " + Millimetres(section.chord) + " chord";
    return "";
}
