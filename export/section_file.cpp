#include "export/section_file.h"

#include <cstdio>

namespace {

template <typename... Numbers>
std::string Format(const char* format, Numbers... numbers) {
    char text[160];
    std::snprintf(text, sizeof text, format, numbers...);
    return text;
}

}  // namespace

bool WriteSectionFile(const std::string& path, const std::string& title,
                      const std::vector<BladeSection>& sections,
                      const ExportConventions& conventions, FileWriteFailure* failure) {
    CheckedOutputFile out(path, std::ios::out | std::ios::trunc | std::ios::binary);
    const bool right = conventions.rotation == RotationSense::RightHand;
    const LengthUnit unit = conventions.unit;
    const double scale = UnitsPerMetre(unit);
    const char* symbol = LengthUnitSymbol(unit);
    const int decimals = LengthUnitDecimals(unit);
    out << "# " << title << "\n"
        << "# Blade sections in " << LengthUnitWord(unit)
        << ". z: propeller axis, positive forward (direction of\n"
        << "# thrust); x: pitch-change axis of the blade, through"
        << Format(" %g %% of every chord", 100 * conventions.stackingPoint) << "; y completes\n"
        << "# the right-handed frame. " << (right ? "Right" : "Left")
        << "-hand rotation: " << (right ? "clockwise" : "counterclockwise")
        << " seen from behind, the blade\n"
        << "# moves towards " << (right ? "+y" : "-y")
        << ". Each section lies in a plane x = r; its points run from the\n"
        << "# trailing edge along the upper side round the leading edge and back along\n"
        << "# the lower side, the trailing edge repeated: of 2N+1 points, point N+1 is the\n"
        << "# leading edge (N = " << conventions.chordIntervals << ").\n";
    int number = 0;
    for (const BladeSection& s : sections) {
        out << "\n# section " << ++number
            << Format("  r %.*f %s  chord %.*f %s", decimals - 1, s.radius * scale, symbol,
                      decimals - 1, s.chord * scale, symbol)
            << Format("  t/c %.4f  camber %.4f  blade angle %.4f deg\n", s.thicknessRatio, s.camber,
                      s.bladeAngle);
        std::vector<Vec3> outline = PlacedOutline(s, conventions);
        outline.push_back(outline.front());
        for (const Vec3& p : outline)
            out << Format("%.*f %.*f %.*f\n", decimals, p.x * scale, decimals, p.y * scale,
                          decimals, p.z * scale);
    }
    return out.CloseChecked(failure);
}
