// Section properties of polygons against the closed forms of a rectangle
// and an ellipse (verifies against theory), placed off the pitch-change axis
// and turned, as blade sections are.
#include "structure/section_properties.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

struct Shape {
    const char* name;
    bool ellipse;
    double a, b;  // rectangle: width and height; ellipse: semi-axes along and across
};

// The outline of the shape with its centre at (cy, cz), its first axis at
// `angle` (rad) from y; counterclockwise, or clockwise when `reversed`.
std::vector<PlanePoint> Outline(const Shape& s, double cy, double cz, double angle, bool reversed) {
    std::vector<PlanePoint> local;
    if (s.ellipse) {
        const int n = 4000;
        for (int i = 0; i < n; ++i) {
            const double t = 2 * M_PI * i / n;
            local.push_back({s.a * std::cos(t), s.b * std::sin(t)});
        }
    } else {
        local = {
            {-s.a / 2, -s.b / 2}, {s.a / 2, -s.b / 2}, {s.a / 2, s.b / 2}, {-s.a / 2, s.b / 2}};
    }
    std::vector<PlanePoint> out;
    for (const PlanePoint& p : local)
        out.push_back({cy + p.y * std::cos(angle) - p.z * std::sin(angle),
                       cz + p.y * std::sin(angle) + p.z * std::cos(angle)});
    if (reversed) std::reverse(out.begin(), out.end());
    return out;
}

void ExpectWithin(double actual, double expected, double relative, const char* what) {
    EXPECT_NEAR(actual, expected, relative * std::fabs(expected)) << what;
}

TEST(SectionProperties, RectangleAndEllipseMatchTheirClosedForms) {
    const Shape shapes[] = {{"rectangle", false, 0.030, 0.004}, {"ellipse", true, 0.015, 0.002}};
    const double angles[] = {0.0, 0.4, -1.1};
    for (const Shape& s : shapes) {
        // Major and minor second moments about the centroid: b h^3 / 12 and
        // h b^3 / 12; pi a b^3 / 4 and pi a^3 b / 4.
        const double area = s.ellipse ? M_PI * s.a * s.b : s.a * s.b;
        const double minor =
            s.ellipse ? M_PI * s.a * std::pow(s.b, 3) / 4 : s.a * std::pow(s.b, 3) / 12;
        const double major =
            s.ellipse ? M_PI * std::pow(s.a, 3) * s.b / 4 : s.b * std::pow(s.a, 3) / 12;
        const double halfAcross = s.ellipse ? s.b : s.b / 2;
        for (double angle : angles) {
            for (bool reversed : {false, true}) {
                SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(angle) +
                             (reversed ? " clockwise" : ""));
                const double cy = 0.004, cz = -0.001;
                const SectionProperties p =
                    SectionPropertiesOf(Outline(s, cy, cz, angle, reversed));
                ExpectWithin(p.area, area, 0.005, "area");
                EXPECT_NEAR(p.centroidY, cy, 1e-7);
                EXPECT_NEAR(p.centroidZ, cz, 1e-7);
                ExpectWithin(p.minor, minor, 0.005, "minor");
                ExpectWithin(p.major, major, 0.005, "major");
                EXPECT_NEAR(p.minorAxisAngle, angle * 180 / M_PI, 0.01);
                ExpectWithin(p.extremeFibreMinor, halfAcross, 0.005, "extreme fibre");
                // The moments about y and z of the turned figure.
                const double c = std::cos(angle), sn = std::sin(angle);
                ExpectWithin(p.iyy, minor * c * c + major * sn * sn, 0.005, "iyy");
                ExpectWithin(p.izz, minor * sn * sn + major * c * c, 0.005, "izz");
                // Product about the pitch-change axis by the parallel-axis theorem.
                const double iyz = (major - minor) * sn * c;
                EXPECT_NEAR(p.productAboutAxis, iyz + area * cy * cz,
                            0.005 * (std::fabs(iyz) + std::fabs(area * cy * cz)) + 1e-15);
            }
        }
    }
}

TEST(SectionProperties, SaintVenantTorsionConstantIsExactForAnEllipse) {
    // J = pi a^3 b^3 / (a^2 + b^2) for an elliptic bar (Saint-Venant).
    const double a = 0.02, b = 0.003;
    const SectionProperties p =
        SectionPropertiesOf(Outline({"ellipse", true, a, b}, 0, 0, 0.3, false));
    ExpectWithin(p.torsionConstant, M_PI * std::pow(a * b, 3) / (a * a + b * b), 0.005, "J");
}

TEST(SectionProperties, DegenerateOutlinesAnswerZeros) {
    const std::vector<std::vector<PlanePoint>> outlines = {
        {}, {{0, 0}, {1, 1}}, {{0, 0}, {1, 1}, {2, 2}}};
    for (const auto& outline : outlines) {
        const SectionProperties p = SectionPropertiesOf(outline);
        EXPECT_EQ(p.area, 0);
        EXPECT_EQ(p.torsionConstant, 0);
    }
}

}  // namespace
