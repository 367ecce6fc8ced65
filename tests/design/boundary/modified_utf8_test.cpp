// Text handed to the Java side is valid modified UTF-8 whatever bytes the
// log holds.
#include <gtest/gtest.h>

#include <string>

#include "design/boundary/modified_utf8.h"

namespace {

struct Utf8Case {
    const char* name;
    std::string in;
    std::string out;
};

class ModifiedUtf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(ModifiedUtf8, MendsOnlyWhatIsInvalid) {
    EXPECT_EQ(ToModifiedUtf8(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModifiedUtf8,
    ::testing::Values(Utf8Case{"plain_text", "plain text\n", "plain text\n"},
                      Utf8Case{"valid_multibyte", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC",
                               "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC"},
                      Utf8Case{"nul_byte", std::string("a\0b", 3),
                               "a\xC0\x80"
                               "b"},
                      Utf8Case{"encoded_nul", "\xC0\x80", "\xC0\x80"},
                      Utf8Case{"cut_three_byte_character", "\xE2\x82", "\xC3\xA2\xC2\x82"},
                      Utf8Case{"stray_continuation_byte",
                               "\xAC"
                               "5",
                               "\xC2\xAC"
                               "5"},
                      Utf8Case{"overlong_form", "\xC1\xBF", "\xC3\x81\xC2\xBF"},
                      Utf8Case{"four_byte_character_as_surrogates", "\xF0\x9F\x98\x80",  // U+1F600
                               "\xED\xA0\xBD\xED\xB8\x80"},
                      Utf8Case{"lone_surrogate_passes", "\xED\xA0\xBD", "\xED\xA0\xBD"},
                      Utf8Case{"byte_ff", "\xFF", "\xC3\xBF"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
