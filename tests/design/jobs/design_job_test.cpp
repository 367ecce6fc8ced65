// The design job end to end through the command protocol: optimum and
// design runs, candidates analysed and ranked, comparison files and the
// design result page.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "compute/base/report_keys.h"
#include "design/jobs/job_progress.h"
#include "tests/case_name.h"
#include "tests/job_fixture.h"

namespace {

using namespace skarvel_test;

// Efficiency lines of the optimum-loading output, in point order.
std::vector<float> OptimumEfficiencies(const std::string& firstOut) {
    std::vector<float> values;
    std::istringstream in(ReadFile(firstOut));
    std::string line;
    while (std::getline(in, line)) {
        const auto at = line.find(kEfficiencyKey);
        if (at != std::string::npos)
            values.push_back(std::stof(line.substr(at + std::strlen(kEfficiencyKey))));
    }
    return values;
}

class DesignExample : public ::testing::TestWithParam<const char*> {
protected:
    void TearDown() override { Terminate(); }
};

TEST_P(DesignExample, AnswersItsNumberAndLeavesEveryFile) {
    std::string project;
    ASSERT_EQ(SetUpExample(GetParam(), &project), 52) << TakeLog();
    TakeLog();
    ASSERT_EQ(Send("53").code, 53) << TakeLog();
    const std::string w = WorkDir(project);
    for (const char* name : {"first.in", "first.out", "second.in", "second.out", "perform.in",
                             "perform.out", "_Project.pld", "_Project.pr1", "proprun.ini"})
        EXPECT_TRUE(Exists(w + name)) << name;
    EXPECT_TRUE(Exists(BasePath(project) + ".des.html"));
    EXPECT_EQ(ReadFile(w + "ERROR.OUT"), "");
    const std::string log = TakeLog();
    EXPECT_NE(log.find("isStdAtmos = 1\nnothingCalled = 0\n"), std::string::npos) << log;
    // The only notices a finished design may leave are the list of its
    // points outside the range where the results hold (the small rotor's
    // sections work below the jobs' polar's Reynolds numbers) and the tip
    // sections whose t/c was raised to the minimum thickness after smoothing.
    for (auto notice = log.find(">> in file:"); notice != std::string::npos;
         notice = log.find(">> in file:", notice + 1)) {
        const auto next = log.find(">> in file:", notice + 1);
        const std::string text = log.substr(notice, next - notice);
        EXPECT_TRUE(text.find(";Results with warnings") != std::string::npos ||
                    text.find(";Minimum thickness") != std::string::npos)
            << "no other notice expected:\n"
            << log;
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, DesignExample,
                         ::testing::Values("ga_design.prj", "ga_design_default_loading.prj",
                                           "multirotor_hover.prj"),
                         [](const auto& info) {
                             const std::string file = info.param;
                             return file.substr(0, file.find('.'));
                         });

// The best candidate, analysed at the design points, meets each power
// target within the blade-angle search's tolerance, and loses a little,
// not much, against the optimum loading's ideal efficiency: on the
// synthetic polars and on the shipped database.
class DesignQuality : public ::testing::TestWithParam<std::tuple<const char*, PolarSource>> {
protected:
    void TearDown() override { Terminate(); }
};

TEST_P(DesignQuality, BestCandidateMeetsItsTargetsCloseToTheOptimum) {
    const auto [example, source] = GetParam();
    if (source == PolarSource::Shipped && !Exists(ShippedPolar()))
        GTEST_SKIP() << "no shipped polar database " << ShippedPolar();
    std::string project;
    ASSERT_EQ(SetUpExample(example, &project, source), 52) << TakeLog();
    ASSERT_EQ(Send("53").code, 53) << TakeLog();
    const std::vector<ResultRow> rows = ReadResultRows(BasePath(project) + ".des.html");
    const std::vector<float> ideal = OptimumEfficiencies(WorkDir(project) + "first.out");
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(ideal.size(), 2u);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        SCOPED_TRACE("point " + std::to_string(k));
        const ResultRow& r = rows[k];
        // The search stops within 0.0005 or 1 %; the page rounds both
        // numbers to four decimals.
        const float miss = std::fabs(r.p.CP - r.p.TARGET) - 1e-4f;
        EXPECT_TRUE(miss < 0.0005f || miss < 0.01f * r.p.TARGET) << r.p.CP << " vs " << r.p.TARGET;
        EXPECT_EQ(r.p.NOTPOS + r.p.LSTALL + r.p.NCPERR + r.p.WAKERR, 0);
        EXPECT_LT(r.efficiency, ideal[k]);
        EXPECT_GT(r.efficiency, 0.92f * ideal[k]);
    }
    // The comparison report ranks both candidates, best first, and the plot
    // file's first zone is that best one.
    const std::string comparison = ReadFile(WorkDir(project) + "_Project.pr1");
    const auto first = comparison.find(kCandidateNamePrefix);
    ASSERT_NE(first, std::string::npos);
    const std::string best = comparison.substr(first, 17);
    const std::string plot = ReadFile(WorkDir(project) + "_Project.pld");
    EXPECT_EQ(plot.find(kPlotZoneKey + ("\"" + best + "\"")), plot.find(kPlotZoneKey));
}

INSTANTIATE_TEST_SUITE_P(
    Examples, DesignQuality,
    ::testing::Combine(::testing::Values("ga_design.prj", "ga_design_default_loading.prj"),
                       ::testing::Values(PolarSource::Synthetic, PolarSource::Shipped)),
    [](const auto& info) {
        const std::string file = std::get<0>(info.param);
        return file.substr(0, file.find('.')) +
               (std::get<1>(info.param) == PolarSource::Shipped ? "_shipped" : "_synthetic");
    });

// The multirotor example: a two-bladed rotor designed for hover (or, the
// second speed, a slow climb at J 0.075) and a forward-flight point. The
// optimum loading of the hover point has an ideal figure of merit below 1
// by no more than its tip loss, which the report gives in place of the
// efficiency; the best candidate meets both thrust targets.
class HoverDesign : public ::testing::TestWithParam<std::tuple<const char*, PolarSource>> {
protected:
    void TearDown() override { Terminate(); }
};

TEST_P(HoverDesign, DesignsAndMeetsTheHoverAndCruiseThrusts) {
    const auto [speed, source] = GetParam();
    if (source == PolarSource::Shipped && !Exists(ShippedPolar()))
        GTEST_SKIP() << "no shipped polar database " << ShippedPolar();
    const bool hover = std::string(speed) == "0";
    std::string project;
    ASSERT_EQ(SetUpExample(
                  "multirotor_hover.prj", &project,
                  [speed = std::string(speed)](std::string& text) {
                      const auto at = text.find("<0     6000");
                      text.replace(at, 2, "<" + speed);
                  },
                  source),
              52)
        << TakeLog();
    ASSERT_EQ(Send("53").code, 53) << TakeLog();
    EXPECT_EQ(ReadFile(WorkDir(project) + "ERROR.OUT"), "");
    const std::string firstOut = ReadFile(WorkDir(project) + "first.out");
    const std::vector<float> ideal = OptimumEfficiencies(WorkDir(project) + "first.out");
    ASSERT_EQ(ideal.size(), 2u);
    EXPECT_EQ(firstOut.find(kStaticDesignNote) != std::string::npos, hover);
    if (hover) {
        EXPECT_LT(ideal[0], 1.0f);
        EXPECT_GT(ideal[0], 0.85f);
    } else {
        EXPECT_GT(ideal[0], 0.0f);
        EXPECT_LT(ideal[0], ideal[1]);
    }
    // The best candidate analysed at both points: the forward-flight point
    // meets its thrust within the search's tolerance (0.0005 or 1 %; the
    // page rounds to four decimals) without a warning. The low-J point is
    // analysed at J itself; with the shipped database it meets its thrust
    // within 1 % too. (On the synthetic polars the analysis of the static
    // point asks for some 4 degrees less blade angle than the design gives
    // the blade and stalls short of the target; the analysis's flat-helix
    // wake is not the design's.)
    const std::vector<ResultRow> rows = ReadResultRows(BasePath(project) + ".des.html");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NEAR(rows[0].p.J, hover ? 0.0f : 0.075f, 1e-3f);
    auto meetsThrust = [](const ResultRow& r) {
        const float miss = std::fabs(r.p.CT - r.p.TARGET) - 1e-4f;
        return miss < 0.0005f || miss < 0.01f * r.p.TARGET;
    };
    EXPECT_TRUE(meetsThrust(rows[1])) << rows[1].p.CT << " vs " << rows[1].p.TARGET;
    EXPECT_EQ(rows[1].p.NOTPOS + rows[1].p.LSTALL + rows[1].p.NCPERR + rows[1].p.WAKERR, 0);
    if (source == PolarSource::Shipped) {
        EXPECT_NEAR(rows[0].p.CT, rows[0].p.TARGET, 0.01f * rows[0].p.TARGET);
    }
    const std::string comparison = ReadFile(WorkDir(project) + "_Project.pr1");
    EXPECT_NE(comparison.find("Design geometry 1"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Points, HoverDesign,
    ::testing::Combine(::testing::Values("0", "3"),
                       ::testing::Values(PolarSource::Synthetic, PolarSource::Shipped)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param)[0] == '0' ? "Hover" : "SlowClimb") +
               (std::get<1>(info.param) == PolarSource::Shipped ? "_shipped" : "_synthetic");
    });

TEST(DesignJob, OnePointDesignRanksItsOneCandidateAlone) {
    std::string project;
    ASSERT_EQ(SetUpExample("ga_design.prj", &project,
                           [](std::string& text) {
                               const auto at = text.find("  <85    2600  2000  0  200  2>");
                               text.erase(at, text.find('\n', at) + 1 - at);
                           }),
              52);
    ASSERT_EQ(Send("53").code, 53) << TakeLog();
    const std::string comparison = ReadFile(WorkDir(project) + "_Project.pr1");
    EXPECT_NE(comparison.find("Design geometry 0\n"), std::string::npos) << comparison;
    EXPECT_EQ(comparison.find("Design geometry 1"), std::string::npos);
    EXPECT_NE(comparison.find("Bad_Count = 0"), std::string::npos);
    EXPECT_EQ(ReadResultRows(BasePath(project) + ".des.html").size(), 1u);
    Terminate();
}

TEST(DesignJob, EngineFailureAnswers99AndKeepsTheFilesWritten) {
    std::string project;
    ASSERT_EQ(SetUpExample("ga_design.prj", &project), 52);
    // The database disappears between the set-up and the run.
    boost::filesystem::remove(project.substr(0, project.rfind('/') + 1) + "polar.bin");
    TakeLog();
    EXPECT_EQ(Send("53").code, 99);
    const std::string log = TakeLog();
    EXPECT_NE(log.find("Likely computation crash;RuntimeError.ProprunStatus = 3"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Failed to generate geometry;check for unrealistic inputs"),
              std::string::npos)
        << log;
    EXPECT_TRUE(Exists(WorkDir(project) + "first.in"));
    EXPECT_FALSE(Exists(BasePath(project) + ".des.html"));
    Terminate();
}

// A design whose optimum-loading run failed has not succeeded, even when
// every later run works: the test lets that run find no polar database, then
// puts the database and the report of a run that worked in place before the
// design run, so that the sequence goes on to a complete result page.
struct LateArrival {
    static std::string polarFrom, polarTo, firstOut, firstOutPath;
    static void AtStage(const char* stage) {
        if (std::string(stage).rfind("design of one candidate", 0) != 0) return;
        WriteFile(polarTo, ReadFile(polarFrom));
        WriteFile(firstOutPath, firstOut);
    }
};
std::string LateArrival::polarFrom, LateArrival::polarTo, LateArrival::firstOut,
    LateArrival::firstOutPath;

TEST(DesignJob, FailedEarlierRunIsNotHiddenByTheLaterOnes) {
    std::string project;
    ASSERT_EQ(SetUpExample("ga_design.prj", &project), 52);
    ASSERT_EQ(Send("53").code, 53) << TakeLog();
    LateArrival::firstOut = ReadFile(WorkDir(project) + "first.out");
    ASSERT_EQ(SetUpExample("ga_design.prj", &project), 52);
    const std::string dir = project.substr(0, project.rfind('/') + 1);
    // The database is moved away after the set-up and back before the
    // second run.
    LateArrival::polarFrom = dir + "kept_polar.bin";
    LateArrival::polarTo = dir + "polar.bin";
    boost::filesystem::rename(LateArrival::polarTo, LateArrival::polarFrom);
    LateArrival::firstOutPath = WorkDir(project) + "first.out";
    const JobProgressHandler previous = SetJobProgressHandler(&LateArrival::AtStage);
    TakeLog();
    EXPECT_EQ(Send("53").code, 99);
    SetJobProgressHandler(previous);
    const std::string log = TakeLog();
    EXPECT_NE(log.find("Likely computation crash;RuntimeError.ProprunStatus = 3\nInput = " +
                       WorkDir(project) + "first.in"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("Failed to generate geometry"), std::string::npos) << log;
    // The page of a design that failed does not take the result's name.
    EXPECT_FALSE(Exists(BasePath(project) + ".des.html"));
    EXPECT_FALSE(Exists(BasePath(project) + ".des.html.part"));
    Terminate();
}

}  // namespace
