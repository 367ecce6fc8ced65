// The length unit of exported coordinates. The blade is computed in metres;
// the writers scale it on the way out. Slicers take the numbers of an STL
// file as millimetres, which is why millimetres are the default.
#pragma once

#include <optional>
#include <string>

enum class LengthUnit { Metre, Millimetre, Inch };

// The unit written "m", "mm" or "in"; none for any other text.
std::optional<LengthUnit> LengthUnitNamed(const std::string& name);

// "m", "mm" or "in".
const char* LengthUnitSymbol(LengthUnit unit);

// The unit's name for prose: "metres", "millimetres" or "inches".
const char* LengthUnitWord(LengthUnit unit);

// How many of the unit make one metre: 1, 1000 or 1 / 0.0254.
double UnitsPerMetre(LengthUnit unit);

// Decimal places that print a coordinate to a tenth of a micrometre.
int LengthUnitDecimals(LengthUnit unit);

// `metres` in the unit with its symbol, to six significant digits:
// "12.5 mm".
std::string LengthText(double metres, LengthUnit unit);
