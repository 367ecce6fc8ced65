#include "compute/base/html_text.h"

namespace {

// Unicode of the windows-1252 bytes 0x80 to 0x9F (0: unassigned, written
// as U+FFFD); the bytes 0xA0 to 0xFF are Latin-1, their own code points.
constexpr char32_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

constexpr char32_t kReplacement = 0xFFFD;

char32_t Windows1252(unsigned char byte) {
    if (byte < 0x80 || byte >= 0xA0) return byte;
    const char32_t code = kWindows1252High[byte - 0x80];
    return code != 0 ? code : kReplacement;
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the UTF-8 sequence a lead byte opens (0: not a lead byte).
int SequenceLength(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// The code point of the valid sequence of `length` bytes at `at`, or 0
// when the bytes there are no valid sequence (overlong, a surrogate,
// beyond U+10FFFF, a missing continuation byte).
char32_t Utf8At(const std::string& text, std::size_t at, int length) {
    const auto lead = static_cast<unsigned char>(text[at]);
    char32_t code = lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        const auto byte = static_cast<unsigned char>(text[at + k]);
        if (!IsContinuation(byte)) return 0;
        code = (code << 6) | (byte & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return code;
}

void AppendReference(std::string& out, char32_t code) {
    out += "&#" + std::to_string(static_cast<unsigned long>(code)) + ";";
}

}  // namespace

std::string HtmlText(const std::string& text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            if (byte == '&' || byte == '<' || byte == '>')
                AppendReference(out, byte);
            else
                out += static_cast<char>(byte);
            ++at;
            continue;
        }
        const int length = SequenceLength(byte);
        if (length > 0 && at + length > text.size()) {
            // A character cut at the end: drop it if what is there of it
            // is a UTF-8 beginning.
            bool beginning = true;
            for (std::size_t k = at + 1; k < text.size(); ++k)
                beginning = beginning && IsContinuation(static_cast<unsigned char>(text[k]));
            if (beginning) break;
        }
        const char32_t code =
            length > 0 && at + length <= text.size() ? Utf8At(text, at, length) : 0;
        if (code != 0) {
            AppendReference(out, code);
            at += length;
        } else {
            AppendReference(out, Windows1252(byte));
            ++at;
        }
    }
    return out;
}
