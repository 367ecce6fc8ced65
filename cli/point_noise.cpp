#include "cli/point_noise.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "cli/point_loads.h"

namespace {

// A level as the CSV writes it: empty for no tone.
std::string LevelCell(double db) {
    if (!std::isfinite(db)) return "";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", db);
    return text;
}

std::string LevelField(double db, int width) {
    char text[32];
    if (std::isfinite(db))
        std::snprintf(text, sizeof text, "%*.1f", width, db);
    else
        std::snprintf(text, sizeof text, "%*s", width, "-");
    return text;
}

// A level in the JSON document: null for no tone.
nlohmann::json Level(double db) {
    return std::isfinite(db) ? nlohmann::json(std::round(db * 100) / 100) : nlohmann::json(nullptr);
}

nlohmann::json ObserverJson(const ObserverNoise& o) {
    nlohmann::json j;
    j["distance_m"] = o.observer.distance;
    j["angle_deg"] = o.observer.angleDeg;
    j["harmonics"] = nlohmann::json::array();
    for (const HarmonicNoise& h : o.harmonics)
        j["harmonics"].push_back({{"harmonic", h.harmonic},
                                  {"frequency_Hz", std::round(h.frequency * 1e4) / 1e4},
                                  {"loading_dB", Level(h.loadingDb)},
                                  {"thickness_dB", Level(h.thicknessDb)},
                                  {"total_dB", Level(h.totalDb)}});
    j["oaspl_dB"] = Level(o.oasplDb);
    j["oaspl_dBA"] = Level(o.oasplDbA);
    return j;
}

}  // namespace

nlohmann::json NoiseJson(const PointNoise& noise) {
    nlohmann::json j;
    j["computed"] = noise.computed;
    j["fundamental_Hz"] = noise.computed
                              ? nlohmann::json(std::round(noise.fundamentalHz * 1e4) / 1e4)
                              : nlohmann::json(nullptr);
    j["observers"] = nlohmann::json::array();
    for (const ObserverNoise& o : noise.observers) j["observers"].push_back(ObserverJson(o));
    nlohmann::json directivity;
    directivity["distance_m"] = noise.directivity.empty()
                                    ? nlohmann::json(nullptr)
                                    : nlohmann::json(noise.directivity.front().observer.distance);
    directivity["angle_deg"] = nlohmann::json::array();
    directivity["oaspl_dB"] = nlohmann::json::array();
    directivity["oaspl_dBA"] = nlohmann::json::array();
    for (const ObserverNoise& o : noise.directivity) {
        directivity["angle_deg"].push_back(o.observer.angleDeg);
        directivity["oaspl_dB"].push_back(Level(o.oasplDb));
        directivity["oaspl_dBA"].push_back(Level(o.oasplDbA));
    }
    j["directivity"] = directivity;
    j["warnings"] = nlohmann::json::array();
    for (const NoiseFinding& f : noise.findings) j["warnings"].push_back(FindingText(f));
    return j;
}

std::vector<PointNoise> PointsNoise(const std::vector<PointResult>& points,
                                    const BladeGeometry* blade, const NoiseRequest& request) {
    std::vector<PointNoise> all;
    for (std::size_t i = 0; i < points.size(); ++i) {
        PointNoise noise;
        const std::string field = "point " + std::to_string(i + 1);
        std::string problem;
        const std::optional<RotorNoiseInput> rotor =
            blade != nullptr ? PointRotor(points[i], *blade, problem) : std::nullopt;
        if (!rotor) {
            noise.findings.push_back(
                {true, field, "", blade != nullptr ? problem : "has no blade geometry"});
            all.push_back(noise);
            continue;
        }
        noise.findings = CheckNoiseRotor(*rotor, field);
        bool refused = false;
        for (const NoiseFinding& f : noise.findings) refused = refused || f.error;
        if (!refused) {
            const double diameter = blade->diameter;
            for (std::size_t o = 0; o < request.observers.size(); ++o) {
                bool out = false;
                for (NoiseFinding f :
                     CheckNoiseObserver(request.observers[o], diameter, request.fields[o])) {
                    f.field = field + ", " + f.field;
                    out = out || f.error;
                    noise.findings.push_back(f);
                }
                if (!out)
                    noise.observers.push_back(
                        TonalNoise(*rotor, request.observers[o], request.harmonics));
            }
            if (request.directivityDistance > diameter / 2)
                for (int angle = 0; angle <= 180; angle += kDirectivityStepDeg)
                    noise.directivity.push_back(TonalNoise(
                        *rotor, {request.directivityDistance, double(angle)}, request.harmonics));
            noise.computed = true;
            noise.fundamentalHz = rotor->blades * rotor->omega / (2 * 3.14159265358979323846);
        }
        all.push_back(noise);
    }
    return all;
}

const std::vector<std::string>& NoiseColumns() {
    static const std::vector<std::string> columns = {
        "point",        "distance [m]",   "angle [deg]", "harmonic",   "frequency [Hz]",
        "loading [dB]", "thickness [dB]", "total [dB]",  "oaspl [dB]", "oaspl [dB(A)]"};
    return columns;
}

std::string NoiseCsv(const std::vector<PointNoise>& noise) {
    std::ostringstream out;
    for (std::size_t c = 0; c < NoiseColumns().size(); ++c)
        out << (c ? "," : "") << NoiseColumns()[c];
    out << "\n";
    for (std::size_t i = 0; i < noise.size(); ++i)
        for (const ObserverNoise& o : noise[i].observers)
            for (const HarmonicNoise& h : o.harmonics) {
                char head[96];
                std::snprintf(head, sizeof head, "%zu,%.7g,%.7g,%d,%.7g,", i + 1,
                              o.observer.distance, o.observer.angleDeg, h.harmonic, h.frequency);
                out << head << LevelCell(h.loadingDb) << "," << LevelCell(h.thicknessDb) << ","
                    << LevelCell(h.totalDb) << "," << LevelCell(o.oasplDb) << ","
                    << LevelCell(o.oasplDbA) << "\n";
            }
    return out.str();
}

void PrintNoiseTables(std::ostream& out, std::ostream& err, const std::vector<PointNoise>& noise) {
    out << "\nTonal noise (dB re 20 uPa; far field, observer moving with the propeller;"
           " docs/NOISE.md):\n";
    for (std::size_t i = 0; i < noise.size(); ++i) {
        const PointNoise& p = noise[i];
        char line[160];
        if (!p.computed) {
            std::snprintf(line, sizeof line, " point %zu: no levels (see the warnings)\n", i + 1);
            out << line;
        }
        for (const ObserverNoise& o : p.observers) {
            std::snprintf(line, sizeof line,
                          " point %zu, observer at %.4g m, %.4g deg: OASPL %s dB, %s dB(A)"
                          " (fundamental %.1f Hz)\n",
                          i + 1, o.observer.distance, o.observer.angleDeg,
                          LevelField(o.oasplDb, 0).c_str(), LevelField(o.oasplDbA, 0).c_str(),
                          p.fundamentalHz);
            out << line
                << "   harmonic  frequency [Hz]  loading [dB]  thickness [dB]  total [dB]\n";
            for (const HarmonicNoise& h : o.harmonics) {
                std::snprintf(line, sizeof line, "   %8d  %14.1f", h.harmonic, h.frequency);
                out << line << LevelField(h.loadingDb, 14) << LevelField(h.thicknessDb, 16)
                    << LevelField(h.totalDb, 12) << "\n";
            }
        }
    }
    for (const PointNoise& p : noise)
        for (const NoiseFinding& f : p.findings)
            err << "skarvel: " << (f.error ? "noise: " : "noise ") << FindingText(f) << "\n";
}
