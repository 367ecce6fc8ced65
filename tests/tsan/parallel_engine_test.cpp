// The engine's worker threads under ThreadSanitizer: a map, whose advance
// ratios run on the workers, and a design, whose candidates' analyses run
// on them, each on three engine threads. Any race between the workers, or
// between a worker and the thread that merges their reports, fails the run.
#include <gtest/gtest.h>

#include <string>

#include "compute/threads/engine_threads.h"
#include "tests/project_fixture.h"

namespace {

struct Job {
    const char* example;
    const char* command;
};

class ParallelEngine : public ::testing::TestWithParam<Job> {};

TEST_P(ParallelEngine, RunsOnThreeThreadsWithoutRaces) {
    ASSERT_EQ(skarvel_test::SetUpProject(skarvel_test::ReadFile(
                  skarvel_test::SourcePath(std::string("examples/") + GetParam().example))),
              52);
    SetEngineThreadCount(3);
    EXPECT_EQ(skarvel_test::Send(GetParam().command).code, std::stoi(GetParam().command))
        << skarvel_test::TakeLog();
    SetEngineThreadCount(0);
    skarvel_test::Terminate();
}

INSTANTIATE_TEST_SUITE_P(Jobs, ParallelEngine,
                         ::testing::Values(Job{"ga_performance.prj", "54"},
                                           Job{"ga_design.prj", "53"}));

}  // namespace
