// The engine on several threads writes the same bytes as on one: every file
// of a job (decks, reports, error file, result page) compared between a run
// on one engine thread and runs on more, for the jobs that spread work over
// the threads (maps: advance ratios; designs: the candidates' analyses).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>

#include <boost/filesystem.hpp>

#include "compute/driver/proprun.h"
#include "compute/threads/engine_threads.h"
#include "tests/job_fixture.h"

namespace {

using namespace skarvel_test;
namespace fs = boost::filesystem;

// Every file below `dir` by its path relative to it, the run stamp line
// (the time of the run) left out.
std::map<std::string, std::string> Files(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (fs::recursive_directory_iterator it(dir), end; it != end; ++it) {
        if (!fs::is_regular_file(it->status())) continue;
        std::string text = ReadFile(it->path().string());
        const auto stamp = text.find("run completed on");
        if (stamp != std::string::npos) {
            const auto begin = text.rfind('\n', stamp);
            text.erase(begin, text.find('\n', stamp) - begin);
        }
        files[it->path().string().substr(dir.size())] = text;
    }
    return files;
}

struct ThreadedJob {
    const char* name;
    const char* example;
    const char* command;
    const char* mapLine;  // replaced to enlarge a map ("" keeps the example)
    const char* bigMap;
};

std::string PrintJob(const ::testing::TestParamInfo<ThreadedJob>& info) { return info.param.name; }

class EngineThreads : public ::testing::TestWithParam<ThreadedJob> {
protected:
    void TearDown() override {
        SetEngineThreadCount(0);
        Terminate();
    }

    // All files of the job's project directory after a run on `threads`.
    std::map<std::string, std::string> Run(int threads) {
        const ThreadedJob& job = GetParam();
        const PolarSource source =
            Exists(ShippedPolar()) ? PolarSource::Shipped : PolarSource::Synthetic;
        std::string project;
        EXPECT_EQ(SetUpExample(
                      job.example, &project,
                      [&](std::string& text) {
                          const auto at = text.find(job.mapLine);
                          if (*job.mapLine != '\0' && at != std::string::npos)
                              text.replace(at, std::string(job.mapLine).size(), job.bigMap);
                      },
                      source),
                  52);
        SetEngineThreadCount(threads);
        EXPECT_EQ(Send(job.command).code, std::stoi(job.command)) << TakeLog();
        const std::string dir = project.substr(0, project.rfind('/') + 1);
        return Files(dir);
    }
};

TEST_P(EngineThreads, WriteTheBytesOfOneThread) {
    const auto one = Run(1);
    ASSERT_GT(one.size(), 3u);
    for (int threads : {2, 5}) {
        const auto many = Run(threads);
        ASSERT_EQ(many.size(), one.size()) << threads << " threads";
        for (const auto& [path, text] : one) {
            const auto other = many.find(path);
            ASSERT_NE(other, many.end()) << path;
            EXPECT_TRUE(other->second == text) << path << " differs with " << threads << " threads";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, EngineThreads,
    ::testing::Values(ThreadedJob{"RpmMapFull", "ga_performance.prj", "54",
                                  "<2500 30 140 12 0.02 0.10 5 0 0>",
                                  "<2500 30 140 9 0.02 0.16 7 0 0>"},
                      ThreadedJob{"SpeedMapReduced", "ga_performance.prj", "55",
                                  "report mode (0 reduced, 1 full) <1>\n\nmap at constant speed",
                                  "report mode (0 reduced, 1 full) <0>\n\nmap at constant speed"},
                      ThreadedJob{"TrainerRpmMap", "trainer_propeller.prj", "54", "", ""},
                      ThreadedJob{"Performance", "ga_performance.prj", "56", "", ""},
                      ThreadedJob{"Design", "ga_design.prj", "53", "", ""}),
    PrintJob);

// Replaces the `nth` (from 1) occurrence of `from` in `text`.
std::string ReplaceNth(std::string text, const std::string& from, const std::string& to, int nth) {
    std::size_t at = std::string::npos;
    for (int i = 0; i < nth; ++i) at = text.find(from, at == std::string::npos ? 0 : at + 1);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The deck of every design candidate at every design point, with a fault in
// one of its cases: the cases before the fault are reported, the fault's
// message follows them, and nothing after it, on any number of threads.
TEST(EngineThreadsDeck, StopsAtTheSameCaseWithTheSameText) {
    std::string project;
    ASSERT_EQ(SetUpExample("ga_design.prj", &project), 52);
    ASSERT_EQ(Send("53").code, 53) << TakeLog();
    const std::string work = WorkDir(project);
    const std::string deck = ReadFile(work + "perform.in");
    const std::string polarBytes =
        ReadFile(project.substr(0, project.rfind('/') + 1) + "polar.bin");
    Terminate();
    const std::string dir = ScratchDir();
    const std::string polar = dir + "polar.bin";
    WriteFile(polar, polarBytes);
    WriteFile(dir + "proprun.ini", "1\n" + dir + "case.in\n" + dir + "case.out\n" + polar + "\n" +
                                       dir + "ERROR.OUT\n/install\n");
    const std::string variants[] = {
        deck,
        ReplaceNth(deck, "POWER", "POWR", 4),           // the last block word of the second case
        ReplaceNth(deck, "Tourer", "Tourer\n", 2),      // the second case's geometry misread
        ReplaceNth(deck, "\n8\n0.75", "\n1\n0.75", 1),  // the first case's geometry count
        deck.substr(0, deck.rfind("888.888")),          // the last case-end marker missing
    };
    for (std::size_t v = 0; v < std::size(variants); ++v) {
        WriteFile(dir + "case.in", variants[v]);
        std::string output[2], error[2];
        int status[2];
        const int threads[2] = {1, 4};
        for (int t = 0; t < 2; ++t) {
            SetEngineThreadCount(threads[t]);
            ResetDatabase();
            status[t] = Proprun((dir + "proprun.ini").c_str());
            output[t] = ReadFile(dir + "case.out");
            error[t] = ReadFile(dir + "ERROR.OUT");
            CleanUp();
        }
        SetEngineThreadCount(0);
        EXPECT_EQ(status[1], status[0]) << "variant " << v;
        EXPECT_TRUE(error[1] == error[0]) << "variant " << v << ":\n"
                                          << error[0] << "\n---\n"
                                          << error[1];
        const auto stamp = [](std::string text) {
            const auto at = text.find("run completed on");
            return at == std::string::npos ? text : text.substr(0, at);
        };
        EXPECT_TRUE(stamp(output[1]) == stamp(output[0])) << "variant " << v;
        EXPECT_EQ(status[0] != 0, v > 0) << "variant " << v;
    }
}

TEST(EngineThreadCount, ComesFromTheSettingThenTheEnvironmentThenTheHardware) {
    const unsigned hardware = std::thread::hardware_concurrency();
    const int fallback = hardware > 0 ? static_cast<int>(hardware) : 1;
    const struct {
        int set;
        const char* env;  // nullptr: unset
        int expected;
    } cases[] = {{0, nullptr, fallback}, {0, "3", 3},         {0, "0", fallback},
                 {0, "x", fallback},     {0, "2x", fallback}, {4, "3", 4}};
    for (const auto& c : cases) {
        if (c.env != nullptr)
            setenv("SKARVEL_THREADS", c.env, 1);
        else
            unsetenv("SKARVEL_THREADS");
        SetEngineThreadCount(c.set);
        EXPECT_EQ(EngineThreadCount(), c.expected) << c.set << " " << (c.env ? c.env : "unset");
    }
    SetEngineThreadCount(0);
    unsetenv("SKARVEL_THREADS");
}

// With two engine threads the side task runs while the caller's runs (it
// waits for a sign of the caller's, which one thread in turn would never
// give); with one it runs first. Its failure reaches the caller either way.
TEST(RunAlongside, RunsBesideTheCallerOnlyWithMoreThanOneThread) {
    for (const int threads : {1, 2}) {
        SCOPED_TRACE(threads);
        SetEngineThreadCount(threads);
        std::atomic<bool> hereRan{false};
        bool sideSawHere = false;
        RunAlongside(
            [&] {
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (threads > 1 && !hereRan && std::chrono::steady_clock::now() < until)
                    std::this_thread::yield();
                sideSawHere = hereRan;
            },
            [&] { hereRan = true; });
        EXPECT_EQ(sideSawHere, threads > 1);
        bool hereDone = false;
        EXPECT_THROW(
            RunAlongside([] { throw std::runtime_error("side"); }, [&] { hereDone = true; }),
            std::runtime_error);
        EXPECT_EQ(hereDone, threads > 1) << "in turn, the side's failure stops the caller's";
    }
    SetEngineThreadCount(0);
}

}  // namespace
