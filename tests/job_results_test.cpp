// The results of a performance run read from its page, written as CSV and
// JSON and read back.
#include "tools/cli/job_results.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "compute/base/build_info.h"
#include "tests/job_fixture.h"
#include "tests/test_support.h"
#include "tools/cli/result_files.h"

namespace {

using namespace skarvel_test;

std::vector<std::vector<std::string>> ReadCsv(const std::string& path) {
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::istringstream s(line);
        std::string cell;
        while (std::getline(s, cell, ',')) cells.push_back(cell);
        if (!line.empty() && line.back() == ',') cells.push_back("");
        rows.push_back(cells);
    }
    return rows;
}

class JobResults : public ::testing::Test {
protected:
    void SetUp() override {
        std::string project;
        ASSERT_EQ(SetUpExample("ga_performance.prj", &project, PolarSource::Shipped), 52);
        ASSERT_EQ(Send("56").code, 56);
        Terminate();
        page_ = project.substr(0, project.size() - 4) + ".per.html";
    }
    std::string page_;
};

// The numbers come from the page the engine wrote (condition 1 of the
// example: THRUST = 2883.0840 N, POWER = 111.8772 kW at 2400 RPM).
TEST_F(JobResults, PointsCarryThePagesNumbersInSiUnits) {
    JobResult result;
    std::string problem;
    ASSERT_TRUE(ReadJobResult("performance", page_, result, problem)) << problem;
    ASSERT_EQ(result.points.size(), 3u);
    const PointResult& p = result.points[0];
    EXPECT_NEAR(*p.thrustN, 2883.0840, 1e-4);
    EXPECT_NEAR(*p.powerW, 111877.2, 1e-1);
    EXPECT_NEAR(*p.rpm, 2400, 0.01);
    const double pi = 3.14159265358979;
    EXPECT_NEAR(*p.torqueNm, *p.powerW / (2 * pi * *p.rpm / 60), 1e-9);
    // The tip Mach number from speed, tip speed and speed of sound.
    const double tip = pi * *p.rpm / 60 * 1.88;
    EXPECT_NEAR(*p.tipMach, std::hypot(*p.speed, tip) / *p.soundSpeed, 1e-9);
    // Re at 0.75 R lies between the stations around it (0.6 and 0.7531).
    EXPECT_GT(*p.reynolds75, 1517815.0);
    EXPECT_LT(*p.reynolds75, 1728975.5);
    EXPECT_NEAR(*p.figureOfMerit, std::pow(p.row.p.CT, 1.5) / (p.row.p.CP * std::sqrt(pi / 2)),
                1e-9);
    ASSERT_TRUE(p.efficiency.has_value());
    EXPECT_EQ(p.radial.size(), 9u);
    EXPECT_TRUE(result.hasGeometry);
    EXPECT_EQ(result.geometry.bladeCount, 2);
}

TEST_F(JobResults, CsvAndJsonReadBack) {
    JobResult result;
    std::string problem;
    ASSERT_TRUE(ReadJobResult("performance", page_, result, problem)) << problem;
    const ResultFilePaths paths = ResultFilePathsFor(page_);
    EXPECT_EQ(paths.points, page_.substr(0, page_.size() - 5) + ".points.csv");
    ASSERT_TRUE(WriteResultFiles(result, paths, problem)) << problem;

    const auto points = ReadCsv(paths.points);
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0], PointColumns());
    for (const auto& row : points) EXPECT_EQ(row.size(), PointColumns().size());
    EXPECT_EQ(points[1][7], "2883.084");  // thrust [N]
    EXPECT_EQ(points[3][1], "0.74");      // J of the cruise point

    const auto radial = ReadCsv(paths.radial);
    ASSERT_EQ(radial.size(), 1u + 3 * 9);
    EXPECT_EQ(radial[1][1], "0.2");
    EXPECT_EQ(radial[1][8], "");  // the hub station has no section data

    const auto geometry = ReadCsv(paths.geometry);
    ASSERT_EQ(geometry.size(), 8u);
    EXPECT_EQ(geometry[0][4], "twist [deg]");

    const nlohmann::json json = nlohmann::json::parse(ReadFile(paths.json));
    EXPECT_EQ(json["job"], "performance");
    // What computed it: the library's version and build.
    EXPECT_EQ(json["library"]["version"], LibraryVersion());
    EXPECT_EQ(json["library"]["build"], LibraryBuild());
    ASSERT_EQ(json["points"].size(), 3u);
    EXPECT_DOUBLE_EQ(json["points"][0]["thrust_N"].get<double>(), 2883.084);
    EXPECT_TRUE(json["points"][0]["radial"][0]["CL"].is_null());
    EXPECT_EQ(json["geometry"]["blades"], 2);
    EXPECT_EQ(json["geometry"]["stations"].size(), 7u);
}

// A reduced map report has no condition blocks: speeds, thrust and power
// follow from J, CT, CP and the block's constant RPM and air.
TEST(JobResultsOfAReducedMap, FollowFromTheBlocksInputs) {
    std::string project;
    ASSERT_EQ(SetUpExample(
                  "ga_performance.prj", &project,
                  [](std::string& text) {
                      const std::string full = "report mode (0 reduced, 1 full) <1>";
                      text.replace(text.find(full), full.size(),
                                   "report mode (0 reduced, 1 full) <0>");
                  },
                  PolarSource::Shipped),
              52);
    ASSERT_EQ(Send("54").code, 54);
    Terminate();
    JobResult result;
    std::string problem;
    ASSERT_TRUE(ReadJobResult("map", BasePath(project) + ".map", result, problem)) << problem;
    ASSERT_EQ(result.points.size(), 60u);
    const double D = 1.88;
    for (const PointResult& p : result.points) {
        ASSERT_TRUE(p.rpm && p.density && p.thrustN && p.powerW);
        EXPECT_NEAR(*p.rpm, 2500, 0.01);
        EXPECT_NEAR(*p.speed, p.row.p.J * 2500.0 / 60 * D, 0.02);
        const double n = *p.rpm / 60;
        EXPECT_NEAR(*p.thrustN, p.row.p.CT * *p.density * n * n * std::pow(D, 4), 1e-6);
        EXPECT_FALSE(p.reynolds75.has_value());  // no radial tables
    }
}

}  // namespace
