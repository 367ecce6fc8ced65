#include "design/report_geometry.h"

#include <fstream>
#include <sstream>

namespace {

constexpr int kMaxStations = 100;

// The number after "<label> =" on a line starting with `label`.
bool ValueAfter(const std::string& line, const std::string& label, double& value) {
    const auto at = line.find_first_not_of(' ');
    if (at == std::string::npos || line.compare(at, label.size(), label) != 0) return false;
    const auto equals = line.find('=', at + label.size());
    if (equals == std::string::npos) return false;
    std::istringstream number(line.substr(equals + 1));
    return static_cast<bool>(number >> value);
}

bool IsGeometryHeading(const std::string& line) {
    std::istringstream words(line);
    std::string x, chord, camber, tc, twist, more;
    return (words >> x >> chord >> camber >> tc >> twist) && !(words >> more) && x == "X" &&
           chord == "CHORD/D" && camber == "CAMBER" && tc == "T/C" && twist == "TWIST";
}

}  // namespace

bool ReadReportGeometry(const std::string& path, BladeGeometry& geometry, std::string& problem) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problem = "the result page " + path + " cannot be read";
        return false;
    }
    geometry = BladeGeometry{};
    std::string line;
    while (std::getline(in, line) && !IsGeometryHeading(line)) {
    }
    while (std::getline(in, line)) {
        std::istringstream words(line);
        Propeller_geom g;
        std::string more;
        if (!(words >> g.radius >> g.chordRatio >> g.camber >> g.thicknessRatio >> g.twist) ||
            (words >> more))
            break;
        if (geometry.stations.size() == kMaxStations) {
            problem = "the blade geometry of " + path + " has more than 100 rows";
            return false;
        }
        geometry.stations.push_back(g);
    }
    double blades = 0;
    bool haveBlades = false, haveDiameter = false, haveHub = false;
    do {
        haveBlades = haveBlades || ValueAfter(line, "BLADE NUMBER", blades);
        haveDiameter = haveDiameter || ValueAfter(line, "TIP DIAMETER", geometry.diameter);
        haveHub = haveHub || ValueAfter(line, "HUB/TIP DIAMETER", geometry.hubRatio);
    } while (!(haveBlades && haveDiameter && haveHub) && std::getline(in, line));
    if (geometry.stations.empty() || !haveBlades || !haveDiameter || !haveHub) {
        problem = "the result page " + path +
                  " holds no complete blade geometry (rows, blade number, tip diameter, hub ratio)";
        return false;
    }
    geometry.bladeCount = blades >= 1 && blades <= 1000 ? static_cast<int>(blades) : 0;
    return true;
}
