// The performance run and the two maps end to end through the command
// protocol, and the job commands on a project whose set-up failed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

#include "design/jobs/run_warnings.h"
#include "tests/case_name.h"
#include "tests/job_fixture.h"

namespace {

using namespace skarvel_test;

struct JobCase {
    const char* command;
    const char* extension;  // of the result page beside the project
    std::size_t rows;       // summary rows in it
};

class PerformanceJob : public ::testing::TestWithParam<JobCase> {
protected:
    void TearDown() override { Terminate(); }
};

TEST_P(PerformanceJob, AnswersItsNumberWithOneRowPerCase) {
    const JobCase& job = GetParam();
    std::string project;
    ASSERT_EQ(SetUpExample("ga_performance.prj", &project), 52) << TakeLog();
    TakeLog();
    ASSERT_EQ(Send(job.command).code, std::stoi(job.command)) << TakeLog();
    EXPECT_EQ(ReadResultRows(BasePath(project) + job.extension).size(), job.rows);
    EXPECT_EQ(ReadFile(WorkDir(project) + "ERROR.OUT"), "");
}

// The example: 3 points; a constant-RPM map of 12 advance ratios by 5
// loads and a constant-speed map of 8 by 4.
INSTANTIATE_TEST_SUITE_P(Example, PerformanceJob,
                         ::testing::Values(JobCase{"56", ".per.html", 3}, JobCase{"54", ".map", 60},
                                           JobCase{"55", ".map", 32}),
                         [](const auto& info) {
                             return "command" + std::string(info.param.command);
                         });

class PerformanceJobTargets : public ::testing::TestWithParam<PolarSource> {};

TEST_P(PerformanceJobTargets, PointsMeetTheirPowerWithinTheSearchTolerance) {
    if (GetParam() == PolarSource::Shipped && !Exists(ShippedPolar()))
        GTEST_SKIP() << "no shipped polar database " << ShippedPolar();
    std::string project;
    ASSERT_EQ(SetUpExample("ga_performance.prj", &project, GetParam()), 52);
    ASSERT_EQ(Send("56").code, 56) << TakeLog();
    int met = 0;
    for (const ResultRow& r : ReadResultRows(BasePath(project) + ".per.html")) {
        // A stalled blade or a target out of reach is flagged, not met.
        if (r.p.NOTPOS != 0 || r.p.LSTALL != 0) continue;
        // The search stops within 0.0005 or 1 %; the page rounds both
        // numbers to four decimals.
        const float miss = std::fabs(r.p.CP - r.p.TARGET) - 1e-4f;
        EXPECT_TRUE(miss < 0.0005f || miss < 0.01f * r.p.TARGET) << r.p.CP << " vs " << r.p.TARGET;
        ++met;
    }
    // Take-off and cruise; the synthetic polar's low lift limit stalls the
    // take-off point's inner sections, so there only the cruise counts.
    EXPECT_GE(met, GetParam() == PolarSource::Shipped ? 2 : 1);
    Terminate();
}

INSTANTIATE_TEST_SUITE_P(Polars, PerformanceJobTargets,
                         ::testing::Values(PolarSource::Synthetic, PolarSource::Shipped),
                         [](const auto& info) {
                             return info.param == PolarSource::Shipped ? "shipped" : "synthetic";
                         });

TEST(PerformanceJobFailure, EngineFailureAnswers99) {
    std::string project;
    ASSERT_EQ(SetUpExample("ga_performance.prj", &project), 52);
    // The database disappears between the set-up and the run.
    boost::filesystem::remove(project.substr(0, project.rfind('/') + 1) + "polar.bin");
    TakeLog();
    EXPECT_EQ(Send("56").code, 99);
    EXPECT_NE(TakeLog().find("Likely computation crash;RuntimeError.ProprunStatus = 3"),
              std::string::npos);
    EXPECT_TRUE(Exists(WorkDir(project) + "perfpnts.in"));
    Terminate();
}

// A map whose input is refused (10 RPM gives an advance ratio far above
// 20) is not computed, also when an earlier map of the same host succeeded.
TEST(PerformanceJobFailure, RefusedMapInputAnswers99WithoutAMap) {
    std::string project;
    ASSERT_EQ(SetUpExample("ga_performance.prj", &project), 52);
    ASSERT_EQ(Send("54").code, 54) << TakeLog();
    boost::filesystem::remove(BasePath(project) + ".map");
    std::string text = ReadFile(project);
    text.replace(text.find("<2500 30 140 12"), 15, "<10 30 140 12");
    ASSERT_EQ(Send("52" + text).code, 52);
    TakeLog();
    EXPECT_EQ(Send("54").code, 99);
    const std::string log = TakeLog();
    EXPECT_NE(log.find("Unrealistic advance ratio(s) were specified!"), std::string::npos) << log;
    EXPECT_NE(log.find("The map input could not be converted: no map is computed"),
              std::string::npos);
    EXPECT_FALSE(Exists(BasePath(project) + ".map"));
    Terminate();
}

// A rerun that fails leaves the page of the earlier run whole and says so;
// no partial page is left behind.
TEST(PerformanceJobFailure, FailedRerunLeavesTheEarlierPageAndSaysSo) {
    std::string project;
    ASSERT_EQ(SetUpExample("ga_performance.prj", &project), 52);
    ASSERT_EQ(Send("56").code, 56) << TakeLog();
    const std::string page = BasePath(project) + ".per.html";
    const std::string earlier = ReadFile(page);
    ASSERT_FALSE(earlier.empty());
    boost::filesystem::remove(project.substr(0, project.rfind('/') + 1) + "polar.bin");
    TakeLog();
    EXPECT_EQ(Send("56").code, 99);
    EXPECT_EQ(ReadFile(page), earlier);
    EXPECT_FALSE(Exists(page + ".part"));
    const std::string log = TakeLog();
    EXPECT_NE(log.find("The result page " + page +
                       " is left as it was: it holds the results of an earlier run, not of this "
                       "one;Results not updated"),
              std::string::npos)
        << log;
    Terminate();
}

// While another run (here: the test, on a descriptor of its own, as another
// process would) holds the project's lock, every job is refused before it
// writes anything; once the lock is free, the job runs.
TEST(PerformanceJobFailure, RunOnALockedProjectIsRefused) {
    std::string project;
    ASSERT_EQ(SetUpExample("ga_performance.prj", &project), 52);
    const std::string lockFile = WorkDir(project) + "skarvel.lock";
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT, 0666);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    for (const char* command : {"53", "54", "55", "56"}) {
        SCOPED_TRACE(command);
        TakeLog();
        EXPECT_EQ(Send(command).code, 99);
        EXPECT_NE(TakeLog().find("Another run is working on this project (its lock " + lockFile +
                                 " is held): this run is refused"),
                  std::string::npos);
    }
    EXPECT_FALSE(Exists(WorkDir(project) + "perfpnts.in"));
    EXPECT_FALSE(Exists(WorkDir(project) + "Map.in"));
    ::close(fd);
    EXPECT_EQ(Send("56").code, 56) << TakeLog();
    Terminate();
}

// The warnings of a finished map reach the log, one line per point, and
// the job still answers its number.
TEST(PerformanceJobWarnings, ReachTheLogOneLinePerPoint) {
    std::string project;
    ASSERT_EQ(SetUpExample("ga_performance.prj", &project), 52);
    TakeLog();
    ASSERT_EQ(Send("54").code, 54);
    const std::string log = TakeLog();
    const std::string map = BasePath(project) + ".map";
    const std::vector<std::string> warnings = RunWarnings(map);
    ASSERT_FALSE(warnings.empty());  // the example's map reaches into stall
    EXPECT_NE(log.find(std::to_string(warnings.size()) + " points of " + map +
                       " lie outside the range where the results hold:"),
              std::string::npos)
        << log;
    for (const std::string& w : warnings) EXPECT_NE(log.find("\n  " + w), std::string::npos) << w;
    // The tests' database ends at t/c 0.21, below the blade's root section:
    // every point names that station, and the stalled ones say so too.
    EXPECT_NE(warnings.front().find("t/c above 0.210 at r/r 0.230"), std::string::npos)
        << warnings.front();
    EXPECT_NE(log.find("stalled stations"), std::string::npos);
    Terminate();
}

struct RefusedJob {
    const char* command;
    const char* message;
};

class JobOnFailedSetUp : public ::testing::TestWithParam<RefusedJob> {};

TEST_P(JobOnFailedSetUp, Answers99WithTheInputDataMessage) {
    // A negative radius in the design table makes the project unreadable.
    std::string project;
    ASSERT_EQ(
        SetUpExample("ga_design.prj", &project,
                     [](std::string& text) { text.replace(text.find("<0.35 "), 6, "<-1   "); }),
        1);
    TakeLog();
    EXPECT_EQ(Send(GetParam().command).code, 99);
    EXPECT_NE(TakeLog().find(GetParam().message), std::string::npos);
    Terminate();
}

INSTANTIATE_TEST_SUITE_P(
    Commands, JobOnFailedSetUp,
    ::testing::Values(
        RefusedJob{"53",
                   "../../design/skarvel_main:923:Input data invalid or missing\n"
                   "isStdAtmos = 0\nnothingCalled = 1\n"},
        RefusedJob{"54", "../../design/skarvel_main:935:Input data invalid or missing\n"},
        RefusedJob{"55", "../../design/skarvel_main:945:Input data invalid or missing\n"},
        RefusedJob{"56", "../../design/skarvel_main:969:Input data invalid or missing\n"}),
    [](const auto& info) { return "command" + std::string(info.param.command); });

}  // namespace
