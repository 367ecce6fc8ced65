// Fixed-point report fields: the characters of every field are those the
// stream's own conversion gives, for values across the whole float range,
// rounding ties, signed zeros and values the fast conversion hands back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "compute/base/report_format.h"

namespace {

// What the reports wrote before: the stream's conversion of the value.
std::string StreamField(float value, int width, int precision) {
    std::ostringstream out;
    out << std::fixed << std::setw(width) << std::setprecision(precision) << value;
    return out.str();
}

std::string Field(float value, int width, int precision) {
    std::ostringstream out;
    out << FixedField(value, width, precision);
    return out.str();
}

float FromBits(uint32_t bits) {
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

TEST(FixedField, MatchesTheStreamAcrossTheFloatRange) {
    std::mt19937 random(20261213u);
    int fast = 0;
    for (int n = 0; n < 200000; ++n) {
        // Every bit pattern is as likely, so every exponent is covered;
        // half the draws are held to the magnitudes reports show.
        float value = FromBits(static_cast<uint32_t>(random()));
        if (n % 2 == 0 && std::isnormal(value))
            value = std::ldexp(value, -std::ilogb(value) + (n % 40) - 20);
        const int precision = n % 10;
        const int width = n % 13;
        ASSERT_EQ(Field(value, width, precision), StreamField(value, width, precision))
            << "value " << std::hexfloat << value << " precision " << precision;
        char text[kFixedTextCapacity];
        if (FixedText(value, precision, text) >= 0) ++fast;
    }
    EXPECT_GT(fast, 100000);  // the comparison exercised the fast conversion
}

TEST(FixedField, RoundsAndSignsAsTheStream) {
    const struct {
        float value;
        int width;
        int precision;
        const char* expected;
    } cases[] = {
        {0.5f, 0, 0, "0"},  // exact ties go to the even digit
        {1.5f, 0, 0, "2"},
        {2.5f, 3, 0, "  2"},
        {0.125f, 0, 2, "0.12"},
        {0.375f, 0, 2, "0.38"},
        {-0.0f, 7, 4, "-0.0000"},
        {-0.00001f, 0, 4, "-0.0000"},  // a negative value keeps its sign at zero
        {0.00005f, 0, 4, "0.0000"},    // 0.00005 as a float lies just below the tie
        {1e-45f, 0, 9, "0.000000000"},
        {1234567.0f, 10, 1, " 1234567.0"},
        {99.999f, 8, 4, " 99.9990"},
        {16777216.0f, 0, 0, "16777216"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Field(c.value, c.width, c.precision), c.expected) << c.value;
        EXPECT_EQ(StreamField(c.value, c.width, c.precision), c.expected) << c.value;
    }
}

TEST(FixedField, HandsBackWhatItDoesNotConvert) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float value;
        int precision;
    } cases[] = {{inf, 4}, {-inf, 2}, {std::nanf(""), 3}, {3e38f, 0}, {1e15f, 4}, {1.5f, 12}};
    char text[kFixedTextCapacity];
    for (const auto& c : cases) {
        EXPECT_EQ(FixedText(c.value, c.precision, text), -1) << c.value;
        EXPECT_EQ(Field(c.value, 9, c.precision), StreamField(c.value, 9, c.precision));
    }
}

TEST(FixedField, LeavesTheStreamAsTheStreamConversionDoes) {
    std::ostringstream mine, theirs;
    for (std::ostringstream* out : {&mine, &theirs}) {
        out->fill('*');
        *out << std::scientific << std::setw(12);
    }
    mine << FixedField(3.25f, 8, 3) << '|' << 1.5f << '|' << std::setw(6) << 7;
    theirs << std::fixed << std::setw(8) << std::setprecision(3) << 3.25f << '|' << 1.5f << '|'
           << std::setw(6) << 7;
    EXPECT_EQ(mine.str(), theirs.str());
    EXPECT_EQ(mine.str(), "***3.250|1.500|*****7");

    // Left alignment and a shown plus sign go through the stream's own path.
    std::ostringstream left;
    left << std::left << std::showpos << FixedField(2.5f, 7, 1) << '|';
    EXPECT_EQ(left.str(), "+2.5   |");
}

TEST(ReportLine, WritesWhatThePartsWriteInTurn) {
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    // Lines of fields the fast conversion takes and of fields it hands
    // back, and one longer than the line's own buffer.
    const std::vector<std::vector<FixedField>> lines = {
        {FixedField(0.25f, 9, 4), FixedField(-12.5f, 8, 2), FixedField(3e5f, 10, 1)},
        {FixedField(1.0f, 9, 4), FixedField(nan, 9, 4), FixedField(2.0f, 9, 3)},
        {FixedField(inf, 12, 2), FixedField(1e15f, 6, 4), FixedField(-0.0f, 7, 4)},
        std::vector<FixedField>(40, FixedField(123.456f, 11, 5)),
    };
    for (const auto& fields : lines) {
        std::ostringstream mine, theirs;
        for (std::ostringstream* out : {&mine, &theirs}) out->fill('.');
        {
            ReportLine line(mine);
            line << "row:";
            for (const FixedField& f : fields) line << ' ' << f;
            line.Blanks(3) << '\n';
        }
        theirs << "row:";
        for (const FixedField& f : fields) theirs << ' ' << f;
        theirs << "   " << '\n';
        EXPECT_EQ(mine.str(), theirs.str());
        // The format the fields leave on the stream is the same too.
        mine << 2.5f;
        theirs << 2.5f;
        EXPECT_EQ(mine.str(), theirs.str());
    }
}

}  // namespace
