#include "export/length_unit.h"

#include <cstdio>

namespace {

constexpr double kMetresPerInch = 0.0254;

struct UnitRecord {
    LengthUnit unit;
    const char* symbol;
    const char* word;
    double perMetre;
    int decimals;
};

constexpr UnitRecord kUnits[] = {
    {LengthUnit::Metre, "m", "metres", 1.0, 7},
    {LengthUnit::Millimetre, "mm", "millimetres", 1000.0, 4},
    {LengthUnit::Inch, "in", "inches", 1 / kMetresPerInch, 6},
};

const UnitRecord& RecordOf(LengthUnit unit) {
    for (const UnitRecord& record : kUnits)
        if (record.unit == unit) return record;
    return kUnits[0];
}

}  // namespace

std::optional<LengthUnit> LengthUnitNamed(const std::string& name) {
    for (const UnitRecord& record : kUnits)
        if (name == record.symbol) return record.unit;
    return std::nullopt;
}

const char* LengthUnitSymbol(LengthUnit unit) { return RecordOf(unit).symbol; }

const char* LengthUnitWord(LengthUnit unit) { return RecordOf(unit).word; }

double UnitsPerMetre(LengthUnit unit) { return RecordOf(unit).perMetre; }

int LengthUnitDecimals(LengthUnit unit) { return RecordOf(unit).decimals; }

std::string LengthText(double metres, LengthUnit unit) {
    char text[64];
    std::snprintf(text, sizeof text, "%g %s", metres * UnitsPerMetre(unit), LengthUnitSymbol(unit));
    return text;
}
