// The export's blade section against the sections of the polar database:
// tools/polar_gen/naca4.py evaluates the same chord positions, and both
// must give the same upper and lower surface points; and the outline's
// layout that the section file and the surface rely on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "export/section_shape.h"
#include "tests/test_support.h"

namespace {

using namespace skarvel_test;

struct Shape {
    double t;
    double m;
};

// (x, upper x, upper y, lower x, lower y) per chord position, from the
// generator's own functions; empty when Python cannot run it.
std::vector<std::vector<double>> GeneratorPoints(const Shape& shape,
                                                 const std::vector<double>& xs) {
    std::ostringstream script;
    script << "import math, sys\nsys.path.insert(0, '" << SourcePath("tools/polar_gen") << "')\n"
           << "import naca4\n"
           << "for x in [";
    for (double x : xs) script << x << ",";
    script << "]:\n"
           << "    yc, slope = naca4.camber_line(x, " << shape.m << ")\n"
           << "    yt = naca4.half_thickness(x, " << shape.t << ")\n"
           << "    th = math.atan(slope)\n"
           << "    print(repr(x), repr(x - yt * math.sin(th)), repr(yc + yt * math.cos(th)),"
           << " repr(x + yt * math.sin(th)), repr(yc - yt * math.cos(th)))\n";
    const std::string scriptPath = ScratchDir() + "points.py";
    WriteFile(scriptPath, script.str());
    std::vector<std::vector<double>> rows;
    FILE* pipe = popen(("python3 " + scriptPath + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return rows;
    double v[5];
    while (std::fscanf(pipe, "%lf %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3], &v[4]) == 5)
        rows.push_back({v[0], v[1], v[2], v[3], v[4]});
    pclose(pipe);
    return rows;
}

TEST(SectionShape, SameSurfacePointsAsThePolarGenerator) {
    const std::vector<double> xs = {0.0, 0.001, 0.0125, 0.1, 0.3, 0.39, 0.4, 0.41, 0.7, 0.99, 1.0};
    for (const Shape shape : {Shape{0.12, 0.0}, Shape{0.0909, 0.0127}, Shape{0.30, 0.06}}) {
        const auto rows = GeneratorPoints(shape, xs);
        if (rows.empty()) GTEST_SKIP() << "python3 cannot run tools/polar_gen/naca4.py";
        ASSERT_EQ(rows.size(), xs.size());
        for (const auto& row : rows) {
            const SurfacePair p = Naca4SurfacePoints(row[0], shape.t, shape.m);
            SCOPED_TRACE("t " + std::to_string(shape.t) + " m " + std::to_string(shape.m) + " x " +
                         std::to_string(row[0]));
            EXPECT_NEAR(p.upper.x, row[1], 1e-12);
            EXPECT_NEAR(p.upper.y, row[2], 1e-12);
            EXPECT_NEAR(p.lower.x, row[3], 1e-12);
            EXPECT_NEAR(p.lower.y, row[4], 1e-12);
        }
    }
}

TEST(SectionShape, OutlineRunsFromTheClosedTrailingEdgeOverTheUpperSide) {
    const int n = 40;
    const std::vector<SectionPoint> outline = Naca4Outline(0.12, 0.04, n);
    ASSERT_EQ(outline.size(), 2u * n);
    EXPECT_EQ(outline[0].x, 1.0);  // trailing edge, closed
    EXPECT_EQ(outline[0].y, 0.0);
    EXPECT_EQ(outline[n].x, 0.0);  // leading edge
    EXPECT_EQ(outline[n].y, 0.0);
    // The trailing edge is where the thickness polynomial itself closes it.
    EXPECT_NEAR(Naca4HalfThickness(1.0, 0.12), 0.0, 1e-15);
    for (int i = 1; i < n; ++i)
        EXPECT_GT(outline[i].y, outline[2 * n - i].y) << "upper above lower at " << i;
    // Cosine spacing from the leading edge: the first interval is the
    // smallest, the last the largest.
    EXPECT_LT(outline[n - 1].x - outline[n].x, 0.001);
    EXPECT_GT(outline[0].x - outline[1].x, 0.03);
}

}  // namespace
