// A job that fails after an earlier one succeeded: whatever stopped it, the
// log says once that the result page still standing is the earlier run's,
// and a polar database that cannot be read is named with its reason in the
// log (the engine's page, where the reason was written, is discarded with
// the failed run).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/job_fixture.h"

namespace {

using namespace skarvel_test;

struct Job {
    const char* command;
    const char* example;
    const char* page;  // after the project's base path
    const char* deck;  // in the working directory
};

const Job kJobs[] = {{"53", "ga_design.prj", ".des.html", "first.in"},
                     {"56", "ga_performance.prj", ".per.html", "perfpnts.in"},
                     {"54", "ga_performance.prj", ".map", "Map.in"}};

enum class Cause { TruncatedPolar, MissingPolar, DeckIsADirectory };

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class FailedRerun : public ::testing::Test {
protected:
    void TearDown() override { Terminate(); }
};

TEST_F(FailedRerun, SaysOnceThatThePageIsFromTheEarlierRun) {
    for (const Job& job : kJobs)
        for (Cause cause : {Cause::TruncatedPolar, Cause::MissingPolar, Cause::DeckIsADirectory}) {
            SCOPED_TRACE(std::string(job.command) + " cause " + std::to_string(int(cause)));
            std::string project;
            ASSERT_EQ(SetUpExample(job.example, &project), 52) << TakeLog();
            ASSERT_EQ(Send(job.command).code, std::stoi(job.command)) << TakeLog();
            const std::string page = BasePath(project) + job.page;
            const std::string earlier = ReadFile(page);
            ASSERT_FALSE(earlier.empty());
            const std::string polar = project.substr(0, project.rfind('/') + 1) + "polar.bin";
            if (cause == Cause::TruncatedPolar) {
                const std::string whole = ReadFile(polar);
                WriteFile(polar, whole.substr(0, whole.size() / 2));
            } else if (cause == Cause::MissingPolar) {
                boost::filesystem::remove(polar);
            } else {
                boost::filesystem::remove(WorkDir(project) + job.deck);
                boost::filesystem::create_directory(WorkDir(project) + job.deck);
            }
            TakeLog();
            EXPECT_EQ(Send(job.command).code, 99);
            const std::string log = TakeLog();
            EXPECT_EQ(Count(log, "The result page " + page + " is left as it was"), 1u) << log;
            EXPECT_EQ(ReadFile(page), earlier);
            if (cause == Cause::TruncatedPolar) {
                EXPECT_NE(log.find("Polar file " + polar + " not read"), std::string::npos) << log;
                EXPECT_NE(log.find("POLAR FILE ENDS EARLY"), std::string::npos) << log;
            }
            Terminate();
        }
}

}  // namespace
