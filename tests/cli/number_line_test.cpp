// The numbers of a result page's table rows: read directly where they are
// plain decimals, with the stream's answer for every line whatever it holds.
#include <gtest/gtest.h>

#include <cstring>
#include <locale>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli/number_line.h"

namespace {

// How the result reader took a row's numbers before: a stream of the
// global locale, number after number, to the end of the line.
bool StreamNumbers(const std::string& line, std::vector<double>& numbers) {
    std::istringstream in(line);
    numbers.clear();
    double v;
    while (in >> v) numbers.push_back(v);
    return !numbers.empty() && in.eof();
}

void ExpectAsTheStream(const std::string& line) {
    SCOPED_TRACE("line \"" + line + "\"");
    std::vector<double> expected, got;
    const bool want = StreamNumbers(line, expected);
    ASSERT_EQ(ReadNumberLine(line, got), want);
    if (!want) return;
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(std::memcmp(&got[i], &expected[i], sizeof(double)), 0) << i;
}

TEST(NumberLine, ReadsEveryLineAsTheStreamDoes) {
    const char* const lines[] = {
        // Rows of the wake and section tables.
        "    0.2000     21.11   19.5656   -0.2206    0.2770    2.0190          ",
        "    0.9696     12.40    8.4304    1.3702    0.3513  105.2322    0.6672",
        "    0.6000  1.517815e+06  0.9342  4.0040  1.3880  483.2101  169.9859",
        "0.1\t0.2\r",
        "  -0  .5  5.  -.25  1e3  1E-3  2.5e+07  ",
        // Not rows: text, empty lines, odd numbers.
        "",
        "   ",
        "\r",
        "  X     WAKE_ANG   SWIRL",
        "0.2 abc",
        "abc 0.2",
        "1.2.3",
        "1e",
        "1e+",
        "+5",
        "--1",
        "1-2",
        "-",
        ".",
        "1,5",
        "0x1p3",
        "nan",
        "inf",
        "-inf",
        "1e999",
        "1e-999",
        "4.9e-324",
        "1.7976931348623157e308",
        "12345678901234567890123",
        "0.1 0.2 x",
    };
    for (const char* line : lines) ExpectAsTheStream(line);
}

// Random lines of digits, signs, points, exponents, letters and spaces.
TEST(NumberLine, RandomLinesReadAsTheStreamDoes) {
    std::mt19937 random(20261213);
    const std::string alphabet = "0123456789.-+eE x\t";
    std::uniform_int_distribution<int> length(0, 24);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(alphabet.size()) - 1);
    for (int k = 0; k < 20000; ++k) {
        std::string line;
        for (int n = length(random); n > 0; --n) line += alphabet[pick(random)];
        ExpectAsTheStream(line);
        if (HasFatalFailure()) return;
    }
}

// Under a locale of its own the stream is the reader (another decimal
// point or digit grouping would read the page otherwise).
TEST(NumberLine, AnotherGlobalLocaleLeavesTheLineToTheStream) {
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    const std::locale before = std::locale::global(std::locale(std::locale::classic(), new Comma));
    for (const char* line : {"0.2000  21.11", "0,5 1,25"}) ExpectAsTheStream(line);
    std::vector<double> n;
    EXPECT_TRUE(ReadNumberLine("0,5 1,25", n));
    std::locale::global(before);
}

}  // namespace
