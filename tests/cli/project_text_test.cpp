// The project text read into ProjectValues and written back.
#include "cli/project_text.h"

#include <gtest/gtest.h>

#include "tests/project_fixture.h"
#include "tests/test_support.h"

namespace {

using skarvel_test::ReadFile;
using skarvel_test::SourcePath;

const char* const kExamples[] = {"examples/ga_design.prj", "examples/ga_design_default_loading.prj",
                                 "examples/ga_performance.prj", "examples/trainer_propeller.prj"};

// The library's state report after setting `text` up.
std::string StateOf(const std::string& text) {
    EXPECT_EQ(skarvel_test::SetUpProject(text), 52);
    const std::string state = skarvel_test::Send("81").text;
    skarvel_test::Terminate();
    return state;
}

// The written text holds the same values and the library reads it as it
// reads the example.
TEST(ProjectText, ExamplesSurviveReadingAndWriting) {
    for (const char* example : kExamples) {
        SCOPED_TRACE(example);
        const std::string original = ReadFile(SourcePath(example));
        ProjectValues values, again;
        std::string problem;
        ASSERT_TRUE(ReadProjectText(original, values, problem)) << problem;
        const std::string written = WriteProjectText(values);
        ASSERT_TRUE(ReadProjectText(written, again, problem)) << problem;
        EXPECT_EQ(WriteProjectText(again), written);
        EXPECT_EQ(StateOf(written), StateOf(original));
    }
}

TEST(ProjectText, ReadsTheExamplesValuesInTheirPlaces) {
    ProjectValues v;
    std::string problem;
    ASSERT_TRUE(ReadProjectText(ReadFile(SourcePath("examples/ga_performance.prj")), v, problem));
    EXPECT_EQ(v.design.diameter, "1.88");
    EXPECT_EQ(v.performance.title, "Trainer 2-blade propeller, off-design");
    ASSERT_EQ(v.performanceStandard.rows.size(), 3u);
    EXPECT_EQ(v.performanceStandard.rows[2],
              (std::vector<std::string>{"115", "2550", "7500", "0", "110", "1"}));
    EXPECT_EQ(v.performanceStandard.names[1], "take-off");
    EXPECT_EQ(v.blade.size(), 7u);
    EXPECT_TRUE(v.maps[kConstantSpeedMap].given);
    EXPECT_EQ(v.maps[kConstantSpeedMap].words[7], "5000");
}

// A fault names the line and the value's place in the layout.
TEST(ProjectText, FaultsNameTheLineAndThePlace) {
    const std::string example = ReadFile(SourcePath("examples/ga_performance.prj"));
    struct Case {
        std::string from, to, expected;
    } cases[] = {
        {"<60    2450  500   0  150  1>", "<60    2450  500   0  150>",
         "line 75: the performance points (standard atmosphere) record 2 \"60    2450  500   0  "
         "150\" has 5 words, the table takes 6"},
        {"<2500 30 140 12 0.02 0.10 5 0 0>", "<2500 30 140 12 0.02 0.10 5 0>",
         "the constant-RPM map record \"2500 30 140 12 0.02 0.10 5 0\" has 8 words"},
        {"<1.88>", "<1.88 metres and a good deal more than that>",
         "the design basic data's tip diameter \"1.88 metres and a good deal more than that\" has "
         "42 characters (at most 29)"},
    };
    for (const Case& c : cases) {
        std::string text = example;
        const auto at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, c.from.size(), c.to);
        ProjectValues v;
        std::string problem;
        EXPECT_FALSE(ReadProjectText(text, v, problem));
        EXPECT_NE(problem.find(c.expected), std::string::npos) << problem;
    }
    ProjectValues v;
    std::string problem;
    EXPECT_FALSE(ReadProjectText(example.substr(0, example.find("blade geometry")), v, problem));
    EXPECT_NE(problem.find("the text ends before the blade geometry record 1"), std::string::npos)
        << problem;
}

}  // namespace
