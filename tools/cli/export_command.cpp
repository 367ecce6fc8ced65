#include "tools/cli/export_command.h"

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
        } else if (option == "--output" && !value.empty()) {
            request.outputBase = value;
        } else {
            problem = "export: wrong option " + option + " " + value + " (try --help)";
            return false;
        }
    }
    return true;
}

ExportPaths ExportPathsFor(const std::string& base) {
    return {base + ".sections.txt", base + ".blade.stl", base + ".rotor.stl"};
}

void PrintExportSummary(std::ostream& out, const BladeGeometry& geometry,
                        const ExportRequest& request, const ExportSummary& summary,
                        const ExportPaths& paths) {
    const ExportConventions& c = request.conventions;
    const bool right = c.rotation == RotationSense::RightHand;
    out << std::fixed << std::setprecision(4)
        << (request.source == ExportSource::Design ? "Best design candidate"
                                                   : "The project's blade geometry")
        << ": " << geometry.bladeCount << " blades, diameter " << geometry.diameter
        << " m, hub ratio " << geometry.hubRatio << ", " << geometry.stations.size()
        << " stations\n"
        << "  blade angle at 0.75 R " << std::setprecision(2) << summary.bladeAngle75
        << " deg; pitch-change axis at " << std::setprecision(1) << 100 * c.stackingPoint
        << " % chord; " << (right ? "right" : "left") << "-hand rotation ("
        << (right ? "clockwise" : "counterclockwise") << " seen from behind)\n"
        << "  section coordinates (" << summary.sections << " sections, metres) " << paths.sections
        << "\n"
        << "  one blade (" << summary.bladeTriangles << " triangles)  " << paths.blade << "\n"
        << "  rotor (" << summary.rotorTriangles << " triangles)      " << paths.rotor << "\n";
    out.unsetf(std::ios::floatfield);
}
