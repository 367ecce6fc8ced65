// Fixed-point number fields of the engine's text reports.
#pragma once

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

inline std::ostream& operator<<(std::ostream& out, const FixedField& f) {
    return out << std::fixed << std::setw(f.width) << std::setprecision(f.precision) << f.value;
}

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
