#include "compute/base/report_format.h"

#include <cfenv>
#include <cstdint>
#include <cstring>
#include <locale>

namespace {

constexpr int kMostDecimals = 9;
constexpr uint64_t kPowersOfTen[kMostDecimals + 1] = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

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

}  // namespace

int FixedText(float value, int precision, char* text) {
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
    const uint64_t scaled = mantissa * kPowersOfTen[precision];
    uint64_t units = 0;
    if (exponent >= 0) {
        if (scaled != 0 && (exponent >= 63 || (scaled >> (63 - exponent)) != 0)) return -1;
        units = scaled << exponent;
    } else {
        units = RoundedShift(scaled, -exponent);
    }
    // The digits from the last up, at least one before the decimal point.
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + units % 10);
        units /= 10;
    } while (units != 0);
    while (count < precision + 1) digits[count++] = '0';
    int length = 0;
    if (negative) text[length++] = '-';
    for (int i = count - 1; i >= 0; --i) {
        text[length++] = digits[i];
        if (i == precision && precision > 0) text[length++] = '.';
    }
    return length;
}

namespace {

// The characters `out << f` gives, padding included, into `field` (room for
// kFieldCapacity); their count, or -1 where the stream's own conversion is
// needed (see operator<<). Sets the stream's fixed notation and precision
// as that does.
constexpr int kFieldCapacity = 2 * kFixedTextCapacity;
int FieldText(std::ostream& out, const FixedField& f, char* field) {
    out.setf(std::ios_base::fixed, std::ios_base::floatfield);
    out.precision(f.precision);
    const std::ios_base::fmtflags unusual = std::ios_base::showpos | std::ios_base::showpoint |
                                            std::ios_base::left | std::ios_base::internal;
    if (f.width > kFieldCapacity - kFixedTextCapacity || (out.flags() & unusual) != 0 ||
        std::fegetround() != FE_TONEAREST || out.getloc() != std::locale::classic())
        return -1;
    char text[kFixedTextCapacity];
    const int length = FixedText(f.value, f.precision, text);
    if (length < 0) return -1;
    const int padding = f.width > length ? f.width - length : 0;
    std::memset(field, out.fill(), static_cast<std::size_t>(padding));
    std::memcpy(field + padding, text, static_cast<std::size_t>(length));
    return padding + length;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const FixedField& f) {
    char field[kFieldCapacity];
    const int length = FieldText(out, f, field);
    if (length < 0) return out << std::setw(f.width) << f.value;
    out.width(0);
    return out.write(field, length);
}

ReportLine::~ReportLine() { Flush(); }

ReportLine& ReportLine::operator<<(const FixedField& f) {
    if (length_ + kFieldCapacity > kCapacity) Flush();
    const int length = FieldText(out_, f, text_ + length_);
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
