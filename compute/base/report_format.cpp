#include "compute/base/report_format.h"

#include <algorithm>
#include <cfenv>
#include <cstdint>
#include <cstring>
#include <locale>

namespace {

constexpr int kMostDecimals = 9;

// 10^0 to 10^19, every power of ten below 2^64.
struct PowersOfTen {
    uint64_t of[20] = {};
    constexpr PowersOfTen() {
        uint64_t p = 1;
        for (uint64_t& power : of) {
            power = p;
            p *= 10;
        }
    }
};
constexpr PowersOfTen kPowersOfTen;

// "00" to "99".
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// round(n / 2^shift), ties to even: the rounding of the C library's decimal
// conversion in the default rounding mode.
uint64_t RoundedShift(uint64_t n, int shift) {
    // n < 2^54 here, so from 2^55 on the quotient is below a quarter.
    if (shift >= 56) return 0;
    const uint64_t quotient = n >> shift;
    const uint64_t remainder = n & ((uint64_t{1} << shift) - 1);
    const uint64_t half = uint64_t{1} << (shift - 1);
    if (remainder > half || (remainder == half && (quotient & 1) != 0)) return quotient + 1;
    return quotient;
}

// Room for a field's characters: its text (a sign, at most 19 digits and
// the decimal point) padded to a width of at most kFixedTextCapacity.
constexpr int kFieldCapacity = 2 * kFixedTextCapacity;

// The number of decimal digits of n (1 for 0): from its binary length
// (1233 / 4096 is just below log10 2), then one comparison.
int DigitCount(uint64_t n) {
    if (n < 10) return 1;
    const int bits = 64 - __builtin_clzll(n);
    const int guess = (bits * 1233) >> 12;
    return guess + (n >= kPowersOfTen.of[guess] ? 1 : 0);
}

// Writes the characters of `value` in fixed-point notation with `precision`
// decimals into `text`, right-aligned in `width` (at most
// kFixedTextCapacity) with `fill` before them; `text` has room for
// kFieldCapacity where there is a width, else for kFixedTextCapacity.
// Answers their count, or -1 where the exact conversion does not reach (see
// FixedText). The count is known first, so each character is written once,
// in its place.
int WriteFixed(float value, int precision, int width, char fill, char* text) {
    if (precision < 0 || precision > kMostDecimals) return -1;
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = (bits >> 31) != 0;
    const int biased = static_cast<int>((bits >> 23) & 0xFF);
    const uint32_t fraction = bits & 0x7FFFFF;
    if (biased == 0xFF) return -1;  // infinity or NaN
    // |value| = mantissa * 2^exponent exactly.
    const uint64_t mantissa = biased == 0 ? fraction : (fraction | 0x800000u);
    const int exponent = (biased == 0 ? 1 : biased) - 127 - 23;
    // |value| * 10^precision, rounded to an integer: below 2^54 before the
    // binary exponent is applied.
    const uint64_t scaled = mantissa * kPowersOfTen.of[precision];
    uint64_t units = 0;
    if (exponent >= 0) {
        if (scaled != 0 && (exponent >= 63 || (scaled >> (63 - exponent)) != 0)) return -1;
        units = scaled << exponent;
    } else {
        units = RoundedShift(scaled, -exponent);
    }
    // At least one digit before the decimal point.
    const int digits = std::max(DigitCount(units), precision + 1);
    const int length = (negative ? 1 : 0) + digits + (precision > 0 ? 1 : 0);
    const int padding = width > length ? width - length : 0;
    // Fill in one piece of fixed size: the text then takes its place.
    if (padding > 0) std::memset(text, fill, kFixedTextCapacity);
    if (negative) text[padding] = '-';
    // The decimals, then the digits before the point, two at a time from
    // the last up.
    char* at = text + padding + length;
    const auto pair = [&at](uint64_t twoDigits) {
        at -= 2;
        std::memcpy(at, kDigitPairs + 2 * twoDigits, 2);
    };
    int decimals = precision;
    for (; decimals >= 2; decimals -= 2) {
        pair(units % 100);
        units /= 100;
    }
    if (decimals == 1) {
        *--at = static_cast<char>('0' + units % 10);
        units /= 10;
    }
    if (precision > 0) *--at = '.';
    int whole = digits - precision;
    for (; whole >= 2; whole -= 2) {
        pair(units % 100);
        units /= 100;
    }
    if (whole == 1) *--at = static_cast<char>('0' + units % 10);
    return padding + length;
}

}  // namespace

int FixedText(float value, int precision, char* text) {
    return WriteFixed(value, precision, 0, ' ', text);
}

namespace {

// The characters `out << f` gives, padding included, into `field` (room for
// kFieldCapacity); their count, or -1 where the stream's own conversion is
// needed (see operator<<). Sets the stream's fixed notation and precision
// as that does.
int FieldText(std::ostream& out, const FixedField& f, bool plainStream, char* field) {
    out.setf(std::ios_base::fixed, std::ios_base::floatfield);
    out.precision(f.precision);
    const std::ios_base::fmtflags unusual = std::ios_base::showpos | std::ios_base::showpoint |
                                            std::ios_base::left | std::ios_base::internal;
    if (f.width > kFieldCapacity - kFixedTextCapacity || (out.flags() & unusual) != 0 ||
        !plainStream)
        return -1;
    return WriteFixed(f.value, f.precision, f.width, out.fill(), field);
}

// Whether the conversion here gives what the stream `out` would: the
// classic locale and the rounding to nearest.
bool PlainStream(const std::ostream& out) {
    return std::fegetround() == FE_TONEAREST && out.getloc() == std::locale::classic();
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const FixedField& f) {
    char field[kFieldCapacity];
    const int length = FieldText(out, f, PlainStream(out), field);
    if (length < 0) return out << std::setw(f.width) << f.value;
    out.width(0);
    return out.write(field, length);
}

ReportLine::ReportLine(std::ostream& out) : out_(out), plainStream_(PlainStream(out)) {}

ReportLine::~ReportLine() { Flush(); }

ReportLine& ReportLine::operator<<(const FixedField& f) {
    if (length_ + kFieldCapacity > kCapacity) Flush();
    const int length = FieldText(out_, f, plainStream_, text_ + length_);
    if (length >= 0) {
        length_ += length;
    } else {
        Flush();
        out_ << f;
    }
    return *this;
}

ReportLine& ReportLine::operator<<(const char* text) {
    Append(text, std::strlen(text));
    return *this;
}

ReportLine& ReportLine::operator<<(char c) {
    Append(&c, 1);
    return *this;
}

ReportLine& ReportLine::Blanks(int count) {
    for (int i = 0; i < count; ++i) Append(" ", 1);
    return *this;
}

void ReportLine::Append(const char* text, std::size_t count) {
    if (length_ + count > static_cast<std::size_t>(kCapacity)) {
        Flush();
        out_.write(text, static_cast<std::streamsize>(count));
        return;
    }
    std::memcpy(text_ + length_, text, count);
    length_ += static_cast<int>(count);
}

void ReportLine::Flush() {
    if (length_ > 0) out_.write(text_, length_);
    length_ = 0;
}
