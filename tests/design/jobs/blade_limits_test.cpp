// A smoothed design blade held to its limits: every section with a chord at
// least as thick as the minimum thickness and of positive t/c, each point
// that still breaks a limit named, and those warnings carried by the page.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "design/base/file_text.h"
#include "design/jobs/blade_limits.h"
#include "design/jobs/run_warnings.h"

namespace {

constexpr double kDiameter = 0.4;         // m
constexpr double kMinThickness = 0.0005;  // m

// A smoothed UAV blade at activity factor 50 whose hub t/c was extrapolated
// below zero and whose tip sections are thinner than the minimum.
std::vector<Propeller_geom> SmoothedBlade() {
    return {{0.10f, 0.05f, 0.0f, -0.0189f, 35.3f},  {0.30f, 0.055f, 0.04f, 0.097f, 26.9f},
            {0.55f, 0.053f, 0.03f, 0.059f, 13.4f},  {0.83f, 0.032f, 0.02f, 0.054f, 9.7f},
            {0.97f, 0.017f, 0.004f, 0.0635f, 8.2f}, {1.00f, 0.012f, 0.0f, 0.0954f, 7.8f}};
}

double Thickness(const Propeller_geom& p, double narrowed) {
    return static_cast<double>(p.chordRatio) * kDiameter * narrowed * p.thicknessRatio;
}

TEST(BladeLimits, EverySectionHoldsTheMinimumThicknessAtAPositiveTc) {
    // af: the design's activity factor; the blade's own is about 38, so at 30
    // the analysis narrows the chords and the sections must hold the
    // minimum at the narrowed chords.
    for (const double af : {50.0, 30.0}) {
        SCOPED_TRACE(af);
        std::vector<Propeller_geom> blade = SmoothedBlade();
        const double own = ActivityFactorOf(blade.data(), static_cast<int>(blade.size()));
        const double narrowed = own > af ? af / own : 1.0;
        const BladeLimitNotes notes = HonourBladeLimits(
            blade.data(), static_cast<int>(blade.size()), {kDiameter, kMinThickness, af});
        for (const Propeller_geom& p : blade) {
            EXPECT_GT(p.thicknessRatio, 0.0f) << "r/R " << p.radius;
            EXPECT_GE(Thickness(p, narrowed), kMinThickness) << "r/R " << p.radius;
        }
        EXPECT_TRUE(notes.warnings.empty());
        ASSERT_GE(notes.raised.size(), 3u);
        EXPECT_EQ(notes.raised[0].rfind("station 1 (r/R 0.1000): t/c -0.0189 -> ", 0), 0u)
            << notes.raised[0];
    }
}

TEST(BladeLimits, ABladeWithinItsLimitsIsLeftAsItIs) {
    std::vector<Propeller_geom> blade = SmoothedBlade();
    for (Propeller_geom& p : blade) p.thicknessRatio = 0.12f;
    const std::vector<Propeller_geom> before = blade;
    const BladeLimitNotes notes = HonourBladeLimits(blade.data(), static_cast<int>(blade.size()),
                                                    {kDiameter, kMinThickness, 50.0});
    EXPECT_TRUE(notes.raised.empty());
    EXPECT_TRUE(notes.warnings.empty());
    for (std::size_t i = 0; i < blade.size(); ++i)
        EXPECT_EQ(blade[i].thicknessRatio, before[i].thicknessRatio);
}

TEST(BladeLimits, WhatCannotBeMendedIsNamedWithItsValueAndRule) {
    // A root chord of 0.46 D on a blade of activity factor 50 (widest
    // plausible 0.1024), and a tip chord of 2 mm that holds 12.7 mm only
    // at a t/c of 6; the zero chord of the very tip carries no section.
    std::vector<Propeller_geom> blade = {{0.10f, 0.46f, 0.0f, 0.02f, 35.0f},
                                         {0.50f, 0.1f, 0.02f, 0.33f, 14.0f},
                                         {0.99f, 0.005f, 0.0f, 0.05f, 8.0f},
                                         {1.00f, 0.0f, 0.0f, 0.05f, 8.0f}};
    const BladeLimitNotes notes =
        HonourBladeLimits(blade.data(), static_cast<int>(blade.size()), {kDiameter, 0.0127, 50.0});
    ASSERT_EQ(notes.warnings.size(), 2u);
    EXPECT_EQ(notes.warnings[0].rfind("station 1 (r/R 0.1000): chord/D 0.4600 above 0.1024, "
                                      "twice the widest chord of activity factor 50",
                                      0),
              0u)
        << notes.warnings[0];
    EXPECT_EQ(notes.warnings[1],
              "station 3 (r/R 0.9900): chord 2.00 mm cannot hold the minimum thickness of 12.70 mm "
              "at t/c up to 0.40; t/c 0.0500 raised to 0.40 (0.80 mm thick)");
    EXPECT_FLOAT_EQ(blade[2].thicknessRatio, 0.4f);
    EXPECT_FLOAT_EQ(blade[3].thicknessRatio, 0.05f);
}

TEST(BladeLimits, ThePageCarriesTheWarningsAfterItsLastBlock) {
    const std::string path = ::testing::TempDir() + "blade_limits_page.html";
    {
        std::ofstream page(path, std::ios::binary);
        page << "<PRE>\n****** END   *****\n first\n****** END   *****\n\n   run stamp\n</PRE>\n";
    }
    const std::vector<std::string> warnings = {"station 1 (r/R 0.1000): one", "station 2: two"};
    ASSERT_TRUE(AddBladeWarningsToPage(path, warnings));
    std::string text;
    ASSERT_TRUE(ReadFileText(path, &text));
    EXPECT_NE(text.find("****** END   *****\n  WARNING -- DESIGNED BLADE: station 1 (r/R "
                        "0.1000): one\n  WARNING -- DESIGNED BLADE: station 2: two\n\n   run"),
              std::string::npos)
        << text;
    EXPECT_EQ(BladeWarningsOfText(text), warnings);
    const std::vector<std::string> run = RunWarningsOfText(text);
    ASSERT_EQ(run.size(), 2u);
    EXPECT_EQ(run[0], "designed blade: station 1 (r/R 0.1000): one");
    std::remove(path.c_str());
}

}  // namespace
