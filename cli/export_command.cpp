#include "cli/export_command.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iomanip>

namespace {

bool ParseNumber(const std::string& text, double& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0' && errno == 0 && std::isfinite(value);
}

}  // namespace

bool ParseExportOptions(const std::vector<std::string>& words, ExportRequest& request,
                        std::string& problem) {
    // Hub sizes in the unit of --units, which may come after them.
    double hubBore = 0;
    std::optional<double> hubLength;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& option = words[i];
        if (i + 1 >= words.size()) {
            problem = option.rfind("--", 0) == 0 ? option + " needs a value"
                                                 : "unexpected argument " + option;
            return false;
        }
        const std::string& value = words[++i];
        double number = 0;
        if (option == "--from" && (value == "design" || value == "geometry")) {
            request.source = value == "design" ? ExportSource::Design : ExportSource::Geometry;
        } else if (option == "--rotation" && (value == "right" || value == "left")) {
            request.conventions.rotation =
                value == "right" ? RotationSense::RightHand : RotationSense::LeftHand;
        } else if (option == "--stack" && ParseNumber(value, number)) {
            request.conventions.stackingPoint = number;
        } else if (option == "--blade-angle" && ParseNumber(value, number)) {
            request.conventions.bladeAngle75 = number;
        } else if (option == "--chord-points" && ParseNumber(value, number) &&
                   number == std::floor(number) && std::fabs(number) <= 1e6) {
            request.conventions.chordIntervals = static_cast<int>(number);
        } else if (option == "--point" && ParseNumber(value, number) &&
                   number == std::floor(number) && number >= 1 && number <= 1000) {
            request.point = static_cast<int>(number);
        } else if (option == "--units" && LengthUnitNamed(value)) {
            request.conventions.unit = *LengthUnitNamed(value);
        } else if (option == "--hub-bore" && ParseNumber(value, number)) {
            hubBore = number;
        } else if (option == "--hub-length" && ParseNumber(value, number)) {
            hubLength = number;
        } else if (option == "--activity-factor" && value == "geometry") {
            request.geometryActivityFactor = true;
        } else if (option == "--output" && !value.empty()) {
            request.outputBase = value;
        } else {
            problem = "export: wrong option " + option + " " + value + " (try --help)";
            return false;
        }
    }
    if (request.geometryActivityFactor && request.source != ExportSource::Geometry) {
        problem = "export: --activity-factor geometry is for the given blade (--from geometry)";
        return false;
    }
    if (request.point && request.conventions.bladeAngle75) {
        problem = "export: --point and --blade-angle both set the blade angle; give one";
        return false;
    }
    const double metresPerUnit = 1 / UnitsPerMetre(request.conventions.unit);
    request.conventions.hubBore = hubBore * metresPerUnit;
    if (hubLength) request.conventions.hubLength = *hubLength * metresPerUnit;
    return true;
}

bool ChooseBladeAngle(const std::vector<ResultRow>& rows, ExportRequest& request,
                      std::string& problem) {
    const bool design = request.source == ExportSource::Design;
    const char* kind = design ? "design point" : "operating point";
    if (request.conventions.bladeAngle75) {
        request.bladeAngleOrigin = "as asked";
        return true;
    }
    if (!request.point && !design) {
        request.bladeAngleOrigin = "the geometry's own; --point N: operating point N's";
        return true;
    }
    const int point = request.point.value_or(1);
    if (point > static_cast<int>(rows.size())) {
        problem = "export: --point " + std::to_string(point) + ": the result page has " +
                  std::to_string(rows.size()) + " " + kind + (rows.size() == 1 ? "" : "s");
        return false;
    }
    request.conventions.bladeAngle75 = rows[point - 1].p.BETA;
    request.bladeAngleOrigin = std::string(kind) + " " + std::to_string(point) + " of " +
                               std::to_string(rows.size()) +
                               (request.point ? "" : " by default; --point N chooses another");
    return true;
}

ExportPaths ExportPathsFor(const std::string& base) {
    return {base + ".sections.txt", base + ".blade.stl", base + ".rotor.stl"};
}

StepPaths StepPathsFor(const std::string& base) {
    return {base + ".blade.step", base + ".rotor.step"};
}

void PrintExportSummary(std::ostream& out, const BladeGeometry& geometry,
                        const ExportRequest& request, const ExportSummary& summary,
                        const ExportPaths& paths, const StepSummary& stepSummary,
                        const StepPaths& stepPaths) {
    const ExportConventions& c = request.conventions;
    const bool right = c.rotation == RotationSense::RightHand;
    out << std::fixed << std::setprecision(4)
        << (request.source == ExportSource::Design ? "Best design candidate"
                                                   : "The project's blade geometry")
        << ": " << geometry.bladeCount << " blades, diameter " << geometry.diameter
        << " m, hub ratio " << geometry.hubRatio << ", " << geometry.stations.size()
        << " stations\n"
        << "  blade angle at 0.75 R " << std::setprecision(2) << summary.bladeAngle75 << " deg ("
        << request.bladeAngleOrigin << ")\n"
        << "  pitch-change axis at " << std::setprecision(1) << 100 * c.stackingPoint
        << " % chord; " << (right ? "right" : "left") << "-hand rotation ("
        << (right ? "clockwise" : "counterclockwise") << " seen from behind)\n";
    out.unsetf(std::ios::floatfield);
    const double hub = geometry.hubRatio * geometry.diameter;
    if (hub > 0)
        out << "  hub: diameter " << LengthText(hub, c.unit) << ", length "
            << LengthText(summary.hubLength, c.unit) << ", "
            << (c.hubBore > 0 ? "bore " + LengthText(c.hubBore, c.unit)
                              : std::string("no bore (--hub-bore D makes one)"))
            << "\n";
    out << "  section coordinates (" << summary.sections << " sections, " << LengthUnitWord(c.unit)
        << ") " << paths.sections << "\n"
        << "  one blade (" << summary.bladeTriangles << " triangles, " << LengthUnitSymbol(c.unit)
        << ")  " << paths.blade << "\n"
        << "  rotor (" << summary.rotorTriangles << " triangles, " << LengthUnitSymbol(c.unit)
        << ")      " << paths.rotor << "\n"
        << std::setprecision(6) << "  blade solid (" << stepSummary.bladeVolume << " "
        << LengthUnitSymbol(c.unit) << "3)  " << stepPaths.blade << "\n"
        << "  rotor solid (" << stepSummary.rotorVolume << " " << LengthUnitSymbol(c.unit) << "3)  "
        << stepPaths.rotor << "\n";
}
