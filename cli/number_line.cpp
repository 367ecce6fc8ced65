#include "cli/number_line.h"

#include <charconv>
#include <locale>
#include <sstream>
#include <system_error>

namespace {

bool ReadByStream(const std::string& line, std::vector<double>& numbers) {
    std::istringstream in(line);
    numbers.clear();
    double v;
    while (in >> v) numbers.push_back(v);
    return !numbers.empty() && in.eof();
}

// The white space the stream skips in the classic locale.
bool Space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool Digit(char c) { return c >= '0' && c <= '9'; }

// A token the stream and from_chars read as the same characters: an
// optional '-', digits with at most one '.' (at least one digit), and an
// optional exponent e or E, an optional sign and at least one digit.
bool PlainDecimal(const char* p, const char* end) {
    if (p < end && *p == '-') ++p;
    int digits = 0;
    while (p < end && Digit(*p)) ++p, ++digits;
    if (p < end && *p == '.') {
        ++p;
        while (p < end && Digit(*p)) ++p, ++digits;
    }
    if (digits == 0) return false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < end && (*p == '+' || *p == '-')) ++p;
        if (p == end || !Digit(*p)) return false;
        while (p < end && Digit(*p)) ++p;
    }
    return p == end;
}

}  // namespace

bool ReadNumberLine(const std::string& line, std::vector<double>& numbers) {
    // Another locale may read other decimal points or group digits.
    if (!(std::locale() == std::locale::classic())) return ReadByStream(line, numbers);
    numbers.clear();
    const char* p = line.data();
    const char* const end = p + line.size();
    for (;;) {
        while (p < end && Space(*p)) ++p;
        if (p == end) break;
        const char* token = p;
        while (p < end && !Space(*p)) ++p;
        double v = 0;
        // Both round the decimal correctly; a value out of range, or any
        // other text, is left to the stream and its own rules.
        if (!PlainDecimal(token, p)) return ReadByStream(line, numbers);
        const std::from_chars_result r = std::from_chars(token, p, v);
        if (r.ec != std::errc() || r.ptr != p) return ReadByStream(line, numbers);
        numbers.push_back(v);
    }
    return !numbers.empty();
}
