// The drive on the library's own analysis: the example multirotor arm
// (examples/multirotor_drive.toml) through `skarvel drive`'s code, checked
// against a plain performance run of the same blade at the reported RPM and
// blade angle, and the motor's equations on the reported numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/drive_command.h"
#include "cli/drive_template.h"
#include "cli/job_results.h"
#include "cli/session.h"

namespace fs = std::filesystem;

namespace {

constexpr double kPi = 3.14159265358979323846;

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A directory of its own under the tests' scratch space; the driver works
// from the installation root (relative polar paths are taken from there).
std::string Directory(const std::string& name) {
    fs::current_path(SKARVEL_SOURCE_DIR);
    const fs::path dir = fs::path(SKARVEL_TEST_TMP) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

// The example's blade and propeller with one performance point at `rpm`,
// `speed` and the blade angle `angle`, as a user would write it.
std::string PlainPerformanceProject(const std::string& example, double rpm, double speed,
                                    double angle) {
    std::string text = example.substr(0, example.find("# The brushless motor"));
    char point[400];
    std::snprintf(point, sizeof point,
                  "\n[[performance.point]]\nspeed = \"%.6f m/s\"\nrpm = %.4f\naltitude = \"0 m\"\n"
                  "blade_angle = \"%.6f deg\"\n",
                  speed, rpm, angle);
    return text + point;
}

TEST(DriveOnTheEngine, ExampleAgreesWithAPlainPerformanceRun) {
    const std::string dir = Directory("drive_engine");
    const std::string example =
        ReadText(std::string(SKARVEL_SOURCE_DIR) + "/examples/multirotor_drive.toml");
    const std::string project = dir + "/arm.toml";
    std::ofstream(project) << example;
    Session session(SKARVEL_SOURCE_DIR);
    std::ostringstream out, err;
    ASSERT_EQ(RunDriveCommand(session, project, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("flight time to 20 % charge"), std::string::npos) << out.str();
    const nlohmann::json result = nlohmann::json::parse(ReadText(dir + "/arm.drive.json"));
    const double angle = result["blade_angle_deg"];
    EXPECT_NEAR(angle, 10.8, 1e-9);
    ASSERT_EQ(result["points"].size(), 3u);
    const double kvRad = 920 * 2 * kPi / 60;
    for (const auto& p : result["points"]) {
        ASSERT_TRUE(p["solved"].get<bool>()) << p.dump();
        const double rpm = p["rpm"], torque = p["torque_Nm"], thrust = p["thrust_N"];
        const double current = p["motor_current_A"], voltage = p["motor_voltage_V"];
        const double omega = rpm * 2 * kPi / 60;
        const double I0 = 0.6 * std::sqrt(omega / (kvRad * 10));
        EXPECT_NEAR(torque, (current - I0) / kvRad, 1e-3 * torque);
        EXPECT_NEAR(voltage, current * 0.12 + omega / kvRad, 1e-3 * voltage);
        EXPECT_LE(p["analyses"].get<int>(), 6) << p["name"];

        const std::string plain = dir + "/plain.toml";
        std::ofstream(plain) << PlainPerformanceProject(example, rpm, p["speed_m_s"], angle);
        std::string reason;
        ASSERT_TRUE(session.SetUp(plain, reason)) << reason;
        ASSERT_EQ(session.Send(56).code, 56) << session.Log();
        JobResult run;
        std::string problem;
        ASSERT_TRUE(ReadJobResult("performance", dir + "/plain.per.html", run, problem)) << problem;
        ASSERT_EQ(run.points.size(), 1u);
        EXPECT_NEAR(*run.points[0].thrustN, thrust, 5e-3 * thrust) << p["name"];
        EXPECT_NEAR(*run.points[0].torqueNm, torque, 5e-3 * torque) << p["name"];
    }
    // The hover point holds its thrust to 0.1 % and says how long it can.
    const auto& hover = result["points"][0];
    EXPECT_NEAR(hover["thrust_N"].get<double>(), 7.4, 7.4e-3);
    EXPECT_GT(hover["flight_time_s"].get<double>(), 0);
    EXPECT_NEAR(hover["throttle"].get<double>(), 0.56, 0.1);
}

// Faults of the drive's sections are named with their line, as a project
// file's other faults are, and nothing is run.
TEST(DriveOnTheEngine, FaultsOfTheFileAreNamed) {
    const std::string dir = Directory("drive_faults");
    std::string text =
        ReadText(std::string(SKARVEL_SOURCE_DIR) + "/examples/multirotor_drive.toml");
    const auto at = text.find("kv = \"920 rpm/V\"");
    text.replace(at, 16, "kv = \"-920 rpm/V\"");
    const auto cells = text.find("cells = 4");
    text.replace(cells, 9, "cells = 0");
    const auto throttle = text.find("throttle = 0.8");
    text.replace(throttle, 14, "throttle = 1.3");
    std::ofstream(dir + "/bad.toml") << text;
    Session session(SKARVEL_SOURCE_DIR);
    std::ostringstream out, err;
    EXPECT_EQ(RunDriveCommand(session, dir + "/bad.toml", out, err), 1);
    const std::string kvLine =
        std::to_string(std::count(text.begin(), text.begin() + at, '\n') + 1);
    EXPECT_NE(err.str().find("bad.toml:" + kvLine + ": motor.kv = \"-920 rpm/V\": must be above 0"),
              std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find("battery.cells = 0: must be a whole number of at least 1"),
              std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find("drive.point[2].throttle = 1.3: must lie between 0 and 1"),
              std::string::npos)
        << err.str();
    EXPECT_FALSE(fs::exists(dir + "/bad.drive.json"));
}

// `skarvel new drive` writes the example the README runs.
TEST(DriveOnTheEngine, TemplateIsTheExample) {
    EXPECT_EQ(DriveProjectTemplate(),
              ReadText(std::string(SKARVEL_SOURCE_DIR) + "/examples/multirotor_drive.toml"));
}

}  // namespace
