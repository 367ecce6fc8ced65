// Whether a printed blade's sections can be laid down by a nozzle of a
// given width: a wall thinner than one extrusion is left out or printed
// as a single, weak line by a slicer.
#pragma once

#include <string>

#include "export/blade_sections.h"

struct SectionPrintability {
    double thickness = 0;  // m, the section's largest thickness, t/c chord
    // m of chord, from the trailing edge forward, over which the section is
    // thinner than the nozzle (the whole chord when it is thinner
    // everywhere).
    double thinTrailingEdge = 0;
};

// The printability of `section` (its NACA 4-digit outline,
// export/section_shape.h; thickness measured normal to the camber line)
// for a nozzle `nozzle` (m) wide.
SectionPrintability PrintabilityOf(const BladeSection& section, double nozzle);

// A trailing edge counts as too thin to print when more than this fraction
// of the chord is thinner than the nozzle: about what a slicer fills with
// a single line behind the last wall it can lay down.
constexpr double kThinTrailingEdgeFraction = 0.1;

// What is wrong with printing the section, or empty: "thinner than the
// nozzle" for a section thinner everywhere, "trailing edge ..." for a thin
// edge longer than kThinTrailingEdgeFraction of the chord.
std::string PrintabilityProblem(const BladeSection& section, const SectionPrintability& p,
                                double nozzle);
