// The radial loads of an analysed point in SI units, and the tonal noise the
// driver computes from them at the observers of a project file's [noise]
// section: read from a page the engine wrote, checked against the page's
// own thrust and torque, and written as CSV and JSON.
#include "cli/point_noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "cli/job_results.h"
#include "cli/noise_page.h"
#include "cli/point_loads.h"
#include "cli/project_toml.h"
#include "cli/result_files.h"
#include "tests/job_fixture.h"
#include "tests/test_support.h"

namespace {

using namespace skarvel_test;

// The trainer's performance run: a static point (the analysis's tip-speed
// form) and two in flight (its forward-speed form), on the shipped polars.
class PointNoiseOfARun : public ::testing::Test {
protected:
    void SetUp() override {
        std::string project;
        ASSERT_EQ(SetUpExample("trainer_propeller.prj", &project, PolarSource::Shipped), 52);
        ASSERT_EQ(Send("56").code, 56);
        Terminate();
        page_ = BasePath(project) + ".per.html";
        std::string problem;
        ASSERT_TRUE(ReadJobResult("performance", page_, result_, problem)) << problem;
        ASSERT_EQ(result_.points.size(), 3u);
    }
    std::string page_;
    JobResult result_;
};

// Verifies against the page: the loads per unit span integrate (the
// analysis's trapezoid over its grid, its own end values) to the thrust and
// torque the page prints, in both forms of the analysis.
TEST_F(PointNoiseOfARun, RadialLoadsIntegrateToThePagesThrustAndTorque) {
    EXPECT_TRUE(result_.points[0].tipSpeedScaled);
    EXPECT_FALSE(result_.points[2].tipSpeedScaled);
    for (const PointResult& p : result_.points) {
        std::string problem;
        const auto rotor = PointRotor(p, result_.geometry, problem);
        ASSERT_TRUE(rotor) << problem;
        double thrust = 0, torque = 0;
        const auto& s = rotor->stations;
        for (std::size_t i = 0; i + 1 < s.size(); ++i) {
            thrust += 0.5 * (s[i].dTdr + s[i + 1].dTdr) * (s[i + 1].r - s[i].r);
            torque += 0.5 * (s[i].dQdr + s[i + 1].dQdr) * (s[i + 1].r - s[i].r);
        }
        EXPECT_NEAR(thrust, *p.thrustN, 5e-4 * *p.thrustN);
        EXPECT_NEAR(torque, *p.torqueNm, 5e-4 * *p.torqueNm);
        EXPECT_FALSE(p.radial.front().dTdr);  // the hub row has no section data
        EXPECT_TRUE(p.radial[1].dTdr);
        EXPECT_NEAR(s.back().r, result_.geometry.diameter / 2, 1e-9);
        // The first station lies between the blade's rows at 0.2 (t/c 0.30) and 0.3 (0.18).
        ASSERT_GT(p.radial[1].x, 0.2);
        ASSERT_LT(p.radial[1].x, 0.3);
        EXPECT_NEAR(s[1].thickness / s[1].chord, 0.30 - 1.2 * (p.radial[1].x - 0.2), 1e-6);
    }
}

// The observers in and out of the method's range, and the levels on the
// axis of a static point: none.
TEST_F(PointNoiseOfARun, ObserversOutOfRangeAreNamed) {
    const double D = result_.geometry.diameter;
    NoiseRequest request;
    request.observers = {{20, 90}, {0.4 * D, 90}, {0.8 * D, 110}, {20, 0}};
    request.fields = {"noise.observers[1]", "noise.observers[2]", "noise.observers[3]",
                      "noise.observers[4]"};
    request.harmonics = 4;
    request.directivityDistance = 20;
    const std::vector<PointNoise> noise = JobNoise(result_, request);
    ASSERT_EQ(noise.size(), 3u);
    for (const PointNoise& p : noise) {
        EXPECT_TRUE(p.computed);
        ASSERT_EQ(p.observers.size(), 3u);  // the one inside the disk is left out
        ASSERT_EQ(p.findings.size(), 2u);
        EXPECT_TRUE(p.findings[0].error);
        EXPECT_NE(FindingText(p.findings[0]).find("noise.observers[2].distance"),
                  std::string::npos);
        EXPECT_FALSE(p.findings[1].error);
        EXPECT_NE(p.findings[1].rule.find("near field"), std::string::npos);
        EXPECT_EQ(p.directivity.size(), 19u);
        EXPECT_GT(p.observers[0].oasplDb, 60);
    }
    // The static point: no tone on the axis; in flight none either (axial flow).
    EXPECT_TRUE(std::isinf(noise[0].observers[2].oasplDb));
    EXPECT_TRUE(std::isinf(noise[0].directivity.front().oasplDb));
    EXPECT_TRUE(std::isinf(noise[0].directivity.back().oasplDb));
}

// The noise file and the JSON document: one CSV row per point, observer and
// harmonic; "noise" per point and the loads per unit span per station.
TEST_F(PointNoiseOfARun, CsvAndJsonCarryTheNoise) {
    NoiseRequest request;
    request.observers = {{15, 90}, {15, 135}};
    request.fields = {"noise.observers[1]", "noise.observers[2]"};
    request.harmonics = 10;
    request.directivityDistance = 15;
    result_.noise = JobNoise(result_, request);
    const ResultFilePaths paths = ResultFilePathsFor(page_);
    std::string problem;
    ASSERT_TRUE(WriteResultFiles(result_, paths, problem)) << problem;

    std::ifstream csv(paths.noise);
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(csv, line)) lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u + 3 * 2 * 10);
    EXPECT_EQ(lines[0],
              "point,distance [m],angle [deg],harmonic,frequency [Hz],loading [dB],thickness "
              "[dB],total [dB],oaspl [dB],oaspl [dB(A)]");
    EXPECT_EQ(lines[1].substr(0, 10), "1,15,90,1,");

    const nlohmann::json json = nlohmann::json::parse(ReadFile(paths.json));
    const nlohmann::json& point = json["points"][1];
    const nlohmann::json& observer = point["noise"]["observers"][1];
    EXPECT_EQ(observer["angle_deg"], 135.0);
    ASSERT_EQ(observer["harmonics"].size(), 10u);
    EXPECT_EQ(observer["harmonics"][2]["harmonic"], 3);
    for (const char* key : {"frequency_Hz", "loading_dB", "thickness_dB", "total_dB"})
        EXPECT_TRUE(observer["harmonics"][0][key].is_number()) << key;
    EXPECT_TRUE(observer["oaspl_dBA"].is_number());
    EXPECT_NEAR(point["noise"]["fundamental_Hz"].get<double>(), 2 * *result_.points[1].rpm / 60,
                1e-3);
    EXPECT_TRUE(point["radial"][0]["dT_dr_N_per_m"].is_null());
    EXPECT_GT(point["radial"][3]["dT_dr_N_per_m"].get<double>(), 0);
    EXPECT_GT(point["radial"][3]["dQ_dr_Nm_per_m"].get<double>(), 0);
    // On the axis: no tone, a null level.
    EXPECT_TRUE(point["noise"]["directivity"]["oaspl_dB"][0].is_null());

    // The noise page: a table per point and observer, a directivity plot per
    // point drawn with the result page's own flot scripts.
    const std::string noisePage = NoisePagePath(page_);
    EXPECT_EQ(noisePage, page_.substr(0, page_.size() - 5) + ".noise.html");
    ASSERT_TRUE(WriteNoisePage(result_, noisePage, problem)) << problem;
    const std::string html = ReadFile(noisePage);
    EXPECT_NE(html.find("flot/jquery.flot.js"), std::string::npos);
    EXPECT_NE(html.find("<caption>Observer at 15 m, 135 deg: OASPL "), std::string::npos);
    for (const char* plot : {"Directivity1Plot", "Directivity2Plot", "Directivity3Plot"})
        EXPECT_NE(html.find(std::string("$('#") + plot + "')"), std::string::npos) << plot;
    std::size_t rows = 0;
    for (std::size_t at = html.find("<tr><td>"); at != std::string::npos;
         at = html.find("<tr><td>", at + 1))
        ++rows;
    EXPECT_EQ(rows, 3u * 2 * 10);
}

// A small project file with a [noise] section.
std::string WithNoise(const std::string& noise) {
    return R"([propeller]
diameter = "0.5 m"
hub_ratio = 0.15
min_thickness = "1.5 mm"
activity_factor = 100
blades = 2

[[design.point]]
speed = "20 m/s"
rpm = 6000
altitude = "8000 ft"
power = "300 W"

[noise]
)" + noise;
}

TEST(NoiseSection, ReadsObserversHarmonicsAndDirectivity) {
    ProjectValues values;
    ProjectFileOptions options;
    std::vector<ProjectFault> faults;
    ASSERT_TRUE(ReadTomlProject(
        WithNoise("observers = [ { distance = \"30 ft\", angle = \"90 deg\" }, { distance = "
                  "\"5 m\", angle = 120 } ]\nharmonics = 6\n"),
        "uav.toml", values, options, faults));
    ASSERT_TRUE(options.noise);
    const NoiseRequest& r = options.noiseRequest;
    ASSERT_EQ(r.observers.size(), 2u);
    EXPECT_NEAR(r.observers[0].distance, 9.144, 1e-9);
    EXPECT_EQ(r.observers[1].angleDeg, 120);
    EXPECT_EQ(r.harmonics, 6);
    EXPECT_NEAR(r.directivityDistance, 9.144, 1e-9);
    EXPECT_EQ(r.fields[1], "noise.observers[2]");
}

// Every fault names field, line, value and rule.
TEST(NoiseSection, FaultsNameFieldLineValueAndRule) {
    const struct {
        const char* noise;
        const char* field;
        const char* value;
        const char* rule;
    } cases[] = {
        {"observers = [ { distance = \"-3 m\", angle = \"90 deg\" } ]",
         "noise.observers[1].distance", "\"-3 m\"", "must be a positive distance"},
        {"observers = [ { distance = \"0.2 m\", angle = \"90 deg\" } ]",
         "noise.observers[1].distance", "\"0.2 m\"", "inside the propeller disk"},
        {"observers = [ { distance = \"9 m\", angle = \"200 deg\" } ]", "noise.observers[1].angle",
         "\"200 deg\"", "must lie from 0 deg"},
        {"observers = [ { distance = \"9 m\", angle = \"90 deg\" } ]\nharmonics = 0",
         "noise.harmonics", "0", "whole number from 1 to 100"},
        {"observers = [ { distance = \"9 parsecs\", angle = \"90 deg\" } ]",
         "noise.observers[1].distance", "\"9 parsecs\"", "units: ft, m"},
        {"observers = [ { distance = \"9 m\" } ]", "noise.observers[1]", "", "missing its angle"},
        {"harmonics = 3", "noise.observers", "", "missing"},
        {"observers = [ { distance = \"9 m\", angle = \"90 deg\" } ]\nlevel = 3", "noise.level",
         "3", "unknown field"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.noise);
        ProjectValues values;
        ProjectFileOptions options;
        std::vector<ProjectFault> faults;
        EXPECT_FALSE(ReadTomlProject(WithNoise(c.noise), "uav.toml", values, options, faults));
        ASSERT_EQ(faults.size(), 1u) << FaultText("uav.toml", faults.front());
        EXPECT_EQ(faults[0].field, c.field);
        EXPECT_GE(faults[0].line, 14);
        if (c.value[0] != '\0') {
            EXPECT_EQ(faults[0].value, c.value);
        }
        EXPECT_NE(faults[0].rule.find(c.rule), std::string::npos) << faults[0].rule;
    }
}

}  // namespace
