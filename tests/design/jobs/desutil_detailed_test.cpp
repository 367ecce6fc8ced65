// The design builder's radial design table: the default distributions
// rescaled to the hub, the user's table with its tip row, the defaults for
// columns left zero, and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/desutil.h"
#include "design/except.h"
#include "design/jobs/units.h"
#include "tests/project_fixture.h"

namespace {

using skarvel_test::TakeLog;

class RadialTable : public ::testing::Test {
protected:
    void SetUp() override {
        TakeLog();
        d.geometry.hubDia.assign("0.25");
        d.geometry.TipDiameter.assign("2");
        // Thinner than every station: the minimum does not bind here.
        d.geometry.MinThickness.assign("0.001");
        d.geometry.ActivityFactor.assign("100");
        d.geometry.BladeNumber.assign("2");
        d.ComboIndex[11] = 1;
        d.ComboIndex[12] = 1;
        ASSERT_EQ(d.Preliminary(1), 1);
    }
    // radius, t/D, axial increment, loading, design CL
    void Row(int i, std::vector<const char*> cells) {
        for (int c = 0; c < DETAILED_COLUMNS; ++c) d.Detailed_Design_Buffer[c][i].assign(cells[c]);
    }
    void ThreeRows() {
        Row(0, {"0.2", "0.0242", "0", "0.1", "0.05"});
        Row(1, {"0.6", "0.008", "0", "0.3", "0.3"});
        Row(2, {"0.95", "0.003", "0", "0.1", "0.28"});
    }
    const float af = 100.0f / 138;
    BuildDesignFile d;
};

TEST_F(RadialTable, MinimumThicknessRaisesTheStationsBelowIt) {
    // 2 m: the table's rows are 48.4, 16 and 6 mm thick, the appended tip
    // 0.8 of the last (4.8 mm); a minimum of 5.5 mm binds at the tip only.
    d.geometry.MinThickness.assign("0.0055");
    ASSERT_EQ(d.Preliminary(1), 1);
    ThreeRows();
    ASSERT_EQ(d.Detailed(), 1);
    ASSERT_EQ(d.nStations, 4);
    EXPECT_FLOAT_EQ(d.LiftCoefficient[0].thickness, 0.0242f * 2);  // untouched
    EXPECT_FLOAT_EQ(d.LiftCoefficient[2].thickness, 0.003f * 2);
    EXPECT_FLOAT_EQ(d.LiftCoefficient[3].thickness, 0.0055f);  // raised
    EXPECT_NE(TakeLog().find("The minimum blade thickness of 5.5 mm binds at r/R 1 (4.8 mm): the "
                             "thickness there is raised to it, and t/c with it;Minimum "
                             "thickness\n"),
              std::string::npos);
    // Where it binds nowhere, nothing changes and nothing is said.
    d.geometry.MinThickness.assign("0.0047");
    ASSERT_EQ(d.Preliminary(1), 1);
    ASSERT_EQ(d.Detailed(), 1);
    EXPECT_FLOAT_EQ(d.LiftCoefficient[3].thickness, 0.8f * 0.003f * 2);
    EXPECT_EQ(TakeLog(), "");
}

TEST_F(RadialTable, WithoutATableTheDefaultsAreRescaledToTheHub) {
    EXPECT_EQ(d.Detailed(), 1);
    EXPECT_EQ(d.nStations, 13);
    EXPECT_EQ(d.useOptimumLoading, 1);
    EXPECT_FLOAT_EQ(d.geomConstraints.hubRatio, 0.25f);
    EXPECT_FLOAT_EQ(d.LoadingProfile[0].radius, 0.25f);
    EXPECT_FLOAT_EQ(d.LoadingProfile[6].radius, 0.625f);  // 0.25 + 0.75 / 0.8 * (0.6 - 0.2)
    EXPECT_EQ(d.LoadingProfile[12].radius, 1.0f);
    EXPECT_FLOAT_EQ(d.LiftCoefficient[6].thickness, af * 0.008038285f * 2);
    EXPECT_FLOAT_EQ(d.LiftCoefficient[8].liftCoefficient, 0.3605f);
    EXPECT_FLOAT_EQ(d.InflowVelocity[8].radius, d.LiftCoefficient[8].radius);
    EXPECT_EQ(d.geomConstraints.inflowKind, 0);
    EXPECT_EQ(d.geomConstraints.ngauss, 9);
    EXPECT_EQ(d.geomConstraints.num, 8);
    EXPECT_EQ(TakeLog(), "");
}

TEST_F(RadialTable, RescaledTipIsExactlyOneForEveryHub) {
    // Plain float rescaling misses 1.0 by one unit in the last place for
    // some hubs (0.003, 0.01 among them); the deck writer needs 1.0 exactly.
    for (const char* hub : {"0.003", "0.01", "0.2", "0.33", "0.499"}) {
        d.geometry.hubDia.assign(hub);
        ASSERT_EQ(d.Preliminary(1), 1) << hub;
        d.Detailed();
        EXPECT_EQ(d.DefaultCopy[kDefaultRecords - 1].radius, 1.0f) << hub;
        EXPECT_EQ(d.LoadingProfile[12].radius, 1.0f) << hub;
    }
}

TEST_F(RadialTable, TableEndingShortOfTheTipGetsATipRow) {
    ThreeRows();
    EXPECT_EQ(d.Detailed(), 1);
    EXPECT_EQ(d.nStations, 4);
    EXPECT_EQ(d.useOptimumLoading, 0);
    EXPECT_FLOAT_EQ(d.geomConstraints.hubRatio, 0.2f);
    // A table row gives thickness over diameter times the diameter.
    EXPECT_FLOAT_EQ(d.LiftCoefficient[1].thickness, 0.008f * 2);
    const Lift_Coefficient& tip = d.LiftCoefficient[3];
    EXPECT_FLOAT_EQ(tip.radius, 1.0f);
    EXPECT_FLOAT_EQ(tip.thickness, 0.8f * 0.003f * 2);
    EXPECT_FLOAT_EQ(tip.liftCoefficient, 0.28f);
    EXPECT_EQ(d.LoadingProfile[3].loading, 0.0f);
    EXPECT_FLOAT_EQ(d.LoadingProfile[2].loading, 0.1f);
    EXPECT_EQ(d.geomConstraints.inflowKind, 0);
    EXPECT_EQ(d.geomConstraints.ngauss, 9);
}

TEST_F(RadialTable, ZeroColumnsTakeTheDefaults) {
    ThreeRows();
    for (int i = 0; i < 3; ++i) {
        d.Detailed_Design_Buffer[DETAILED_LIFT][i].assign("0");
        d.Detailed_Design_Buffer[DETAILED_THICKNESS][i].assign("0.0");
        d.Detailed_Design_Buffer[DETAILED_LOADING][i].assign("0");
    }
    EXPECT_EQ(d.Detailed(), 1);
    EXPECT_EQ(d.useOptimumLoading, 1);
    // Hub 0.2: the rescaled defaults are the defaults themselves.
    EXPECT_FLOAT_EQ(d.LiftCoefficient[1].liftCoefficient, 0.3f);
    EXPECT_NEAR(d.LiftCoefficient[2].liftCoefficient,
                0.286f + (0.225f - 0.286f) * (0.95f - 0.9464f) / (0.9864f - 0.9464f), 1e-6);
    EXPECT_FLOAT_EQ(d.LiftCoefficient[3].liftCoefficient, 0.0f);
    // Default thickness over diameter at activity factor 138, in metres here.
    EXPECT_FLOAT_EQ(d.LiftCoefficient[1].thickness, 0.008038285f * af * 2);
}

TEST_F(RadialTable, NonZeroAxialIncrementMakesTheInflowNonUniform) {
    ThreeRows();
    d.Detailed_Design_Buffer[DETAILED_AXIAL][1].assign("0.02");
    EXPECT_EQ(d.Detailed(), 1);
    EXPECT_EQ(d.geomConstraints.inflowKind, 1);
    EXPECT_FLOAT_EQ(d.InflowVelocity[1].axial, 0.02f);
    EXPECT_FLOAT_EQ(d.InflowVelocity[3].axial, 0.0f);  // the tip row takes the last row's
}

struct BadRow {
    const char* name;
    int row, column;
    const char* text;
    const char* notice;
};

class BadRadialTable : public RadialTable, public ::testing::WithParamInterface<BadRow> {};

TEST_P(BadRadialTable, IsRefused) {
    ThreeRows();
    const BadRow& c = GetParam();
    d.Detailed_Design_Buffer[c.column][c.row].assign(c.text);
    EXPECT_EQ(d.Detailed(), 0);
    const std::string log = TakeLog();
    if (*c.notice) {
        EXPECT_NE(log.find(c.notice), std::string::npos) << log;
    } else {
        EXPECT_EQ(log, "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, BadRadialTable,
    ::testing::Values(BadRow{"incomplete_row", 1, DETAILED_LOADING, "", ""},
                      BadRow{"negative_thickness", 1, DETAILED_THICKNESS, "-0.01", ""},
                      BadRow{"one_zero_thickness", 2, DETAILED_THICKNESS, "0", ""},
                      BadRow{"radius_not_a_number", 1, DETAILED_RADIUS, "0,6",
                             "Detailed design row 2: radius = '0,6' is not a number"},
                      BadRow{"decreasing_radii", 1, DETAILED_RADIUS, "0.1", "must be monotonic"},
                      BadRow{"hub_radius_zero", 0, DETAILED_RADIUS, "0", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RadialTable, SingleRowCannotSpanTheBlade) {
    Row(0, {"0.2", "0.0242", "0", "0.1", "0.05"});
    EXPECT_EQ(d.Detailed(), 0);
    EXPECT_EQ(d.nStations, 1);
    EXPECT_NE(TakeLog().find("Radius MUST span the range"), std::string::npos);
}

}  // namespace
