// Fixed-point number fields of the engine's text reports.
#pragma once

#include <cstddef>
#include <iomanip>
#include <ostream>
#include <sstream>

// A number written in fixed-point notation, right-aligned in `width`
// characters (0: no padding) with `precision` decimals.
struct FixedField {
    FixedField(float v, int w, int p) : value(v), width(w), precision(p) {}
    float value;
    int width;
    int precision;
};

// Writes `f` as `out << std::fixed << std::setw(width) <<
// std::setprecision(precision) << value` does, character for character,
// and leaves the stream's format (fixed, precision, width) as that does.
// Reports write thousands of fields a point, so the usual case (a finite
// value, the classic locale, right-aligned, rounding to nearest) is
// converted here from the value's exact binary form instead of through the
// C library's general conversion; anything else takes the stream's own path.
std::ostream& operator<<(std::ostream& out, const FixedField& f);

// The characters of `value` in fixed-point notation with `precision`
// decimals, exactly as printf("%.*f", precision, (double)value) gives them,
// into `text` (room for kFixedTextCapacity characters); the count written,
// or -1 where the value lies outside the exact conversion's range (not
// finite, |value| * 10^precision of 2^63 or more, precision outside 0..9).
constexpr int kFixedTextCapacity = 32;
int FixedText(float value, int precision, char* text);

// A line of a report built in memory and handed to the stream in one write
// when the object ends: the same characters, and the same format left on
// the stream, as writing each part to the stream in turn. Nothing else may
// write to the stream, nor change its locale or the rounding mode, while
// the line lives.
//   { ReportLine line(out); line << ' ' << FixedField(x, 9, 4) << '\n'; }
class ReportLine {
public:
    explicit ReportLine(std::ostream& out);
    ReportLine(const ReportLine&) = delete;
    ReportLine& operator=(const ReportLine&) = delete;
    ~ReportLine();

    ReportLine& operator<<(const FixedField& f);
    ReportLine& operator<<(const char* text);
    ReportLine& operator<<(char c);
    ReportLine& Blanks(int count);

private:
    static constexpr int kCapacity = 256;
    void Append(const char* text, std::size_t count);
    void Flush();

    std::ostream& out_;
    // The stream's locale is the classic one and the rounding to nearest.
    bool plainStream_;
    char text_[kCapacity];
    int length_ = 0;
};

// As FixedField, with fewer decimals (down to none) where the number would
// take more than `room` characters, so that a large value keeps the blank
// that separates it from the label before it.
inline FixedField FittingField(float v, int width, int precision, int room) {
    for (int p = precision; p > 0; --p) {
        std::ostringstream text;
        text << std::fixed << std::setprecision(p) << v;
        if (static_cast<int>(text.str().size()) <= room) return FixedField(v, width, p);
    }
    return FixedField(v, width, 0);
}
