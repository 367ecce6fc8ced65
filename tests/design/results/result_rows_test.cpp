// Summary rows read back from a result page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/results/result_rows.h"
#include "tests/scanned_rows.h"
#include "tests/test_support.h"

namespace {

const char* const kHeading =
    "                                                           K  T R R O L I R\n"
    "      J    BETA    CpCor   CtCor   EFFIC    CpCmp   CtCmp  E  R R R S L G N  TARGET\n";

TEST(ResultRows, ReadsEveryRowUnderItsHeadingAndStopsAtATruncatedOne) {
    const std::string dir = skarvel_test::ScratchDir();
    skarvel_test::WriteFile(
        dir + "page.html",
        std::string("text\n") + kHeading +
            "    0.722  23.07  0.0514  0.0590   0.8295  0.0510  0.0586  8  7 0 0 0 0 0 0 0.0514\n"
            "\n  more text\n" +
            kHeading +
            "    0.434  18.71  0.0460  0.0770   0.7231  0.0461  0.0768  9  7 0 0 1 1 0 0 0.0460\n" +
            kHeading + "    0.500  20.00  0.0500\n");
    const std::vector<ResultRow> rows = ReadResultRows(dir + "page.html");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_FLOAT_EQ(rows[0].p.J, 0.722f);
    EXPECT_FLOAT_EQ(rows[0].p.BETA, 23.07f);
    EXPECT_FLOAT_EQ(rows[0].efficiency, 0.8295f);
    EXPECT_FLOAT_EQ(rows[0].p.CP, 0.0510f);
    EXPECT_FLOAT_EQ(rows[0].p.TARGET, 0.0514f);
    EXPECT_EQ(rows[1].p.NOTPOS, 1);
    EXPECT_EQ(rows[1].p.LSTALL, 1);
    EXPECT_TRUE(ReadResultRows(dir + "missing.html").empty());
}

TEST(ResultRows, ReadsEveryRowOfAReducedReportUnderItsOneHeading) {
    const std::string dir = skarvel_test::ScratchDir();
    std::string page = std::string("text\n") + kHeading;
    for (int k = 0; k < 3; ++k)
        page += "    0." + std::to_string(k + 1) +
                "00   9.00  0.0500  0.0800   0.5000  0.0500  0.0800  6  5 0 0 0 0 0 0 0.0800\n";
    page +=
        "    0.400  10.00 99.999 99.999  99.999 99.999 99.999  0  0 0 0 2 0 0 0 0.0800\n"
        "\n****** END   ********************************************\n";
    skarvel_test::WriteFile(dir + "reduced.map", page + page);
    const std::vector<ResultRow> rows = ReadResultRows(dir + "reduced.map");
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_FLOAT_EQ(rows[2].p.J, 0.3f);
    EXPECT_EQ(rows[3].p.NOTPOS, 2);
    EXPECT_FLOAT_EQ(rows[7].p.J, 0.4f);
}

TEST(ResultRows, StaticRowTakesItsFigureOfMeritForTheMissingEfficiency) {
    const std::string dir = skarvel_test::ScratchDir();
    skarvel_test::WriteFile(
        dir + "static.html",
        std::string(kHeading) +
            "    0.000  14.75  0.0461  0.1189       --  0.0461  0.1189 90  0 0 0 0 1 1 0 0.0000\n" +
            kHeading +
            "    0.000  14.75  0.0461  0.1189       ab  0.0461  0.1189 90  0 0 0 0 1 1 0 0.0000\n");
    const std::vector<ResultRow> rows = ReadResultRows(dir + "static.html");
    ASSERT_EQ(rows.size(), 1u) << "a row with a word for its efficiency is not a row";
    EXPECT_EQ(rows[0].p.J, 0.0f);
    // CT^1.5 / (CP sqrt(pi / 2)) of the corrected coefficients.
    EXPECT_NEAR(rows[0].efficiency, 0.7096f, 1e-4f);
}

TEST(ResultRows, ReadInMemoryAsTheScannerReadsTheFile) {
    const std::string row =
        "    0.722  23.07  0.0514  0.0590   0.8295  0.0510  0.0586  8  7 0 0 0 0 0 0 0.0514\n";
    const std::string heading = kHeading;
    const std::string key = kPerformanceRowKey;
    const std::string nul(1, '\0');
    const struct {
        const char* name;
        std::string page;
        std::size_t rows;
    } cases[] = {
        {"plain", "x\n" + heading + row + heading + row + row, 3},
        // A line longer than the scanner's line buffer ends every search,
        // but not the rows read past it.
        {"long line first", std::string(256, 'a') + "\n" + heading + row, 0},
        {"longest line", std::string(255, 'a') + "\n" + heading + row, 1},
        {"long line among rows", heading + row + std::string(300, ' ') + "\n" + row + heading + row,
         2},
        // The key must come before any NUL of its line, which must be longer.
        {"NUL before key", nul + heading + row, 0},
        {"NUL after key", key + " " + nul + "\nJ\n" + row, 1},
        {"key alone", key + "\nJ\n" + row + " x" + key + "\nJ\n" + row, 1},
        // A heading on the last line, or whose row line is missing.
        {"heading last", row + key + " ", 0},
        {"no line below", key + " \nJ", 0},
        {"empty row line", key + " \nJ\n", 0},
        {"carriage returns", "a\r\n" + key + "\r\nJ\r\n" + row.substr(0, row.size() - 1) + "\r\n",
         1},
        {"broken row ends all", heading + "  0.5 x\n" + heading + row, 0},
        // Columns in forms the engine does not write are read as a stream
        // reads them.
        {"other number forms",
         heading + "  5. .5 +1 1e-2 -- 123456789.5 0.00000000001 8 +7 -0 0 0 0 0 0 1.5E+1\n", 1},
        {"numbers run together", heading + "  0.5-0.25 1 2 0.5 3 4 1 2 0 0 0 0 0 0 0.1\n", 1},
        {"flag too large", heading + row + "  0.5 1 2 3 0.5 3 4 1 2 0 0 0 40000 0 0 0.1\n", 1},
        {"efficiency not finite", heading + "  0.5 1 2 3 1e99 3 4 1 2 0 0 0 0 0 0 0.1\n", 0},
        {"empty", "", 0},
    };
    const std::string path = skarvel_test::ScratchDir() + "rows.html";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        skarvel_test::WriteFile(path, c.page);
        const std::vector<ResultRow> expected = skarvel_test::RowsAsTheScannerFindsThem(path);
        EXPECT_EQ(expected.size(), c.rows);
        EXPECT_TRUE(skarvel_test::SameRows(ReadResultRowsOfText(c.page), expected));
        EXPECT_TRUE(skarvel_test::SameRows(ReadResultRows(path), expected));
    }
}

}  // namespace
