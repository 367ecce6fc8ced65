// Printability of sections for a nozzle width: sections thinner than the
// nozzle, trailing edges thin over a long part of the chord, and the
// length of the thin edge checked against the section's own thickness.
#include "structure/printability.h"

#include <gtest/gtest.h>

#include "export/section_shape.h"

namespace {

TEST(Printability, ThinSectionsAndEdgesAreNamed) {
    const double nozzle = 0.4e-3;
    const struct {
        double chord, thicknessRatio;
        const char* problem;  // the start of the problem text, "" when printable
    } cases[] = {
        {0.030, 0.12, ""},  // 3.6 mm thick, thin only near the edge
        {0.003, 0.10, "thinner than the nozzle: 0.30 mm thick"},  // a tip
        {0.010, 0.06, "trailing edge thinner than the nozzle over"},
    };
    for (const auto& c : cases) {
        BladeSection s;
        s.chord = c.chord;
        s.thicknessRatio = c.thicknessRatio;
        const SectionPrintability p = PrintabilityOf(s, nozzle);
        EXPECT_NEAR(p.thickness, c.chord * c.thicknessRatio, 1e-15);
        EXPECT_EQ(PrintabilityProblem(s, p, nozzle).rfind(c.problem, 0), 0u)
            << PrintabilityProblem(s, p, nozzle);
        if (p.thickness >= nozzle) {
            // The section is as thick as the nozzle where the thin edge begins.
            const double x = 1 - p.thinTrailingEdge / c.chord;
            EXPECT_NEAR(2 * Naca4HalfThickness(x, c.thicknessRatio) * c.chord, nozzle, 1e-9);
        } else {
            EXPECT_EQ(p.thinTrailingEdge, c.chord);
        }
    }
}

}  // namespace
