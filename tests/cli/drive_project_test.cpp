// The drive's sections of a project file: a map of throttles by speeds
// expanded into points, and its faults named.
#include <gtest/gtest.h>

#include "cli/drive_project.h"
#include "cli/project_toml.h"

namespace {

constexpr const char* kParts = R"(
[performance]
blade = [{ r_R = 0.2, chord_D = 0.1, camber = 0.02, t_c = 0.12, twist = 30 },
         { r_R = 1.0, chord_D = 0.05, camber = 0.02, t_c = 0.08, twist = 10 }]
[motor]
kv = "920 rpm/V"
resistance = "120 mohm"
no_load_current = "600 mA"
[battery]
cells = 4
capacity = "5 Ah"
[drive]
)";

TEST(DriveProject, SweepExpandsIntoThrottlePointsAtEachSpeed) {
    const std::string text = std::string(kParts) +
                             "[drive.sweep]\nspeeds = [\"0 m/s\", \"36 km/h\"]\nsteps = 3\n"
                             "throttles = [1.0, 0.5]\naltitude = \"100 m\"\n";
    DriveProject d;
    std::vector<ProjectFault> faults;
    ASSERT_TRUE(ReadDriveProject(text, "sweep.toml", d, faults))
        << FaultText("sweep.toml", faults.front());
    EXPECT_DOUBLE_EQ(d.drive.motor.resistanceOhm, 0.12);
    EXPECT_DOUBLE_EQ(d.drive.motor.noLoadCurrentA, 0.6);
    ASSERT_EQ(d.points.size(), 6u);
    const double speeds[] = {0, 5, 10, 0, 5, 10};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(d.points[i].load, DriveLoad::Throttle);
        EXPECT_DOUBLE_EQ(d.points[i].value, i < 3 ? 1.0 : 0.5);
        EXPECT_NEAR(d.points[i].flight.speedMs, speeds[i], 1e-5);  // the library's km/h factor
        EXPECT_DOUBLE_EQ(d.points[i].flight.altitudeM, 100);
    }
    EXPECT_EQ(d.points[4].name, "throttle 0.50 at 5.0 m/s");
    EXPECT_EQ(d.points[4].field, "drive.sweep[5]");
}

TEST(DriveProject, FaultsNameFieldValueAndRule) {
    struct Case {
        const char* drive;
        const char* expected;
    };
    const Case cases[] = {
        {"[drive.sweep]\nspeeds = [\"0 m/s\"]\nthrottles = [1.0]\n",
         "drive.sweep.speeds = [\"0 m/s\"]: must be [from, to]"},
        {"[drive.sweep]\nspeeds = [\"0 m/s\", \"9 m/s\"]\nthrottles = [1.0, 1.5]\n",
         "drive.sweep[2].throttle = 1.5: must lie between 0 and 1"},
        {"[drive.sweep]\nspeeds = [\"0 m/s\", \"9 m/s\"]\nsteps = 200\nthrottles = [1.0]\n",
         "drive.sweep.steps = 200: must be a whole number of at least 1"},
        {"reserve = \"100 %\"\n[[drive.point]]\nthrottle = 0.5\n",
         "drive.reserve = \"100 %\": must lie between 0 and 100 %"},
        {"[[drive.point]]\nthrust = \"7 N\"\nthrottle = 0.5\n",
         "drive.point[1]: give exactly one of throttle, thrust, power and torque (found 2)"},
        {"[[drive.point]]\nthrottle = \"80 mV\"\n",
         "drive.point[1].throttle = \"80 mV\": unknown unit \"mV\"; use %"},
        {"", "drive.point: a drive needs at least one [[drive.point]] or a [drive.sweep]"},
    };
    for (const Case& c : cases) {
        DriveProject d;
        std::vector<ProjectFault> faults;
        EXPECT_FALSE(ReadDriveProject(std::string(kParts) + c.drive, "x.toml", d, faults))
            << c.drive;
        ASSERT_FALSE(faults.empty()) << c.drive;
        const std::string text = FaultText("x.toml", faults.front());
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
    }
}

}  // namespace
