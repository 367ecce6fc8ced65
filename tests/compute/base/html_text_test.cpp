// User text in a result page: ASCII as it is, every other character and
// the markup characters as character references, from UTF-8 or from
// windows-1252 bytes, a character cut at the end dropped.
#include <gtest/gtest.h>

#include <string>

#include "compute/base/html_text.h"

namespace {

TEST(HtmlText, WritesEveryCharacterSoThatAnyCharsetReadsIt) {
    struct Case {
        const char* name;
        std::string text;
        std::string html;
    };
    const Case cases[] = {
        {"ASCII", "Trainer 2-blade propeller", "Trainer 2-blade propeller"},
        {"markup", "A<B> & C", "A&#60;B&#62; &#38; C"},
        {"Latin in UTF-8", "H\xC3\xA9lice", "H&#233;lice"},
        {"three scripts", "\xE8\x9E\xBA \xCE\xA9 \xE2\x80\x93", "&#34746; &#937; &#8211;"},
        {"four-byte UTF-8", "\xF0\x9F\x9A\x81", "&#128641;"},
        {"windows-1252", "H\xE9lice \x80 \x96", "H&#233;lice &#8364; &#8211;"},
        {"unassigned windows-1252 byte", "a\x81z", "a&#65533;z"},
        {"overlong UTF-8 taken byte by byte", "\xC0\xAF", "&#192;&#175;"},
        {"surrogate taken byte by byte", "\xED\xA0\x80", "&#237;&#160;&#8364;"},
        {"character cut at the end", "Prop \xE8\x9E", "Prop "},
        {"lone lead byte at the end", "caf\xC3", "caf"},
    };
    for (const Case& c : cases) EXPECT_EQ(HtmlText(c.text), c.html) << c.name;
}

}  // namespace
