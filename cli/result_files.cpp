#include "cli/result_files.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>

#include "cli/files_together.h"
#include "cli/point_noise.h"
#include "compute/base/build_info.h"

namespace {

// `v` to 7 significant digits, as printf's "%.7g" writes it (to_chars with
// a precision is specified so, and takes a fraction of printf's time).
std::string Cell(double v) {
    char text[32];
    const std::to_chars_result end =
        std::to_chars(text, text + sizeof text, v, std::chars_format::general, 7);
    return std::string(text, end.ptr);
}

// A value of single precision as its shortest text (7 digits).
double Clean(double v) {
    const std::string text = Cell(v);
    double clean = 0;
    // What from_chars leaves (a result out of its range), strtod decides.
    if (std::from_chars(text.data(), text.data() + text.size(), clean).ec != std::errc())
        return std::strtod(text.c_str(), nullptr);
    return clean;
}

std::string Cell(const std::optional<double>& v) { return v ? Cell(*v) : ""; }

nlohmann::json Json(const std::optional<double>& v) {
    return v ? nlohmann::json(Clean(*v)) : nlohmann::json(nullptr);
}

// A column of a CSV file and the JSON name of the same value.
struct Column {
    const char* csv;
    const char* json;
};

const Column kPointColumns[] = {
    {"point", "point"},
    {"J", "J"},
    {"blade_angle [deg]", "blade_angle_deg"},
    {"CT", "CT"},
    {"CP", "CP"},
    {"efficiency", "efficiency"},
    {"figure_of_merit", "figure_of_merit"},
    {"thrust [N]", "thrust_N"},
    {"power [W]", "power_W"},
    {"torque [N*m]", "torque_Nm"},
    {"tip_mach", "tip_mach"},
    {"reynolds_0.75R", "reynolds_075R"},
    {"rpm [1/min]", "rpm"},
    {"speed [m/s]", "speed_m_s"},
    {"density [kg/m^3]", "density_kg_m3"},
    {"speed_of_sound [m/s]", "speed_of_sound_m_s"},
    {"CT_corrected", "CT_corrected"},
    {"CP_corrected", "CP_corrected"},
    {"target", "target"},
    {"NCPERR", "NCPERR"},
    {"WAKERR", "WAKERR"},
    {"NOTPOS", "NOTPOS"},
    {"LSTALL", "LSTALL"},
    {"LGIG", "LGIG"},
    {"MWARN", "MWARN"},
};

std::vector<std::optional<double>> PointValues(const PointResult& p, int number) {
    const Performance& r = p.row.p;
    return {number,
            r.J,
            r.BETA,
            r.CT,
            r.CP,
            p.efficiency,
            p.figureOfMerit,
            p.thrustN,
            p.powerW,
            p.torqueNm,
            p.tipMach,
            p.reynolds75,
            p.rpm,
            p.speed,
            p.density,
            p.soundSpeed,
            r.CTCOR,
            r.CPCOR,
            r.TARGET,
            double(r.NCPERR),
            double(r.WAKERR),
            double(r.NOTPOS),
            double(r.LSTALL),
            double(r.LGIG),
            double(r.MWARN)};
}

const Column kRadialColumns[] = {
    {"point", "point"},
    {"r/R", "r_R"},
    {"wake_angle [deg]", "wake_angle_deg"},
    {"swirl [deg]", "swirl_deg"},
    {"UA", "UA"},
    {"UT", "UT"},
    {"CL/CD", "CL_CD"},
    {"mach", "mach"},
    {"reynolds", "reynolds"},
    {"CL", "CL"},
    {"alpha [deg]", "alpha_deg"},
    {"CL_limit", "CL_limit"},
    {"thrust_gradient [x1000]", "thrust_gradient_x1000"},
    {"torque_gradient [x1000]", "torque_gradient_x1000"},
    {"dT/dr [N/m]", "dT_dr_N_per_m"},
    {"dQ/dr [N*m/m]", "dQ_dr_Nm_per_m"},
};

std::vector<std::optional<double>> RadialValues(const RadialStation& s, int number) {
    return {number,  s.x,          s.wakeAngle,      s.swirl,          s.ua,
            s.ut,    s.liftToDrag, s.mach,           s.reynolds,       s.cl,
            s.alpha, s.clLimit,    s.thrustGradient, s.torqueGradient, s.dTdr,
            s.dQdr};
}

const char* const kGeometryColumns[] = {"r/R", "chord/D", "camber", "t/c", "twist [deg]"};
const char* const kGeometryJson[] = {"r_R", "chord_D", "camber", "t_c", "twist_deg"};

std::vector<double> GeometryValues(const Propeller_geom& s) {
    return {s.radius, s.chordRatio, s.camber, s.thicknessRatio, s.twist};
}

template <typename Columns>
void Heading(std::ostream& out, const Columns& columns) {
    bool first = true;
    for (const auto& c : columns) {
        out << (first ? "" : ",") << c.csv;
        first = false;
    }
    out << "\n";
}

void Row(std::ostream& out, const std::vector<std::optional<double>>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) out << (i ? "," : "") << Cell(values[i]);
    out << "\n";
}

}  // namespace

ResultFilePaths ResultFilePathsFor(const std::string& page) {
    std::string base = page;
    const std::string html = ".html";
    if (base.size() > html.size() &&
        base.compare(base.size() - html.size(), html.size(), html) == 0)
        base.erase(base.size() - html.size());
    return {base + ".points.csv", base + ".radial.csv", base + ".geometry.csv", base + ".json",
            base + ".noise.csv"};
}

void RemoveResultFiles(const ResultFilePaths& paths) {
    for (const std::string* path :
         {&paths.json, &paths.points, &paths.radial, &paths.geometry, &paths.noise}) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(*path, ec)) std::filesystem::remove(*path, ec);
    }
}

const std::vector<std::string>& PointColumns() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const Column& c : kPointColumns) n.push_back(c.csv);
        return n;
    }();
    return names;
}

bool WriteResultFiles(const JobResult& result, const ResultFilePaths& paths, std::string& problem) {
    std::ostringstream points, radial, geometry;
    Heading(points, kPointColumns);
    Heading(radial, kRadialColumns);
    nlohmann::json json;
    json["job"] = result.job;
    json["library"] = {{"version", LibraryVersion()}, {"build", LibraryBuild()}};
    json["page"] = result.page;
    json["points"] = nlohmann::json::array();
    for (std::size_t i = 0; i < result.points.size(); ++i) {
        const PointResult& p = result.points[i];
        const int number = static_cast<int>(i + 1);
        const auto values = PointValues(p, number);
        Row(points, values);
        nlohmann::json point;
        for (std::size_t c = 0; c < values.size(); ++c)
            point[kPointColumns[c].json] = Json(values[c]);
        point["point"] = number;
        point["warnings"] = p.warnings;
        point["radial"] = nlohmann::json::array();
        for (const RadialStation& s : p.radial) {
            const auto r = RadialValues(s, number);
            Row(radial, r);
            nlohmann::json station;
            for (std::size_t c = 1; c < r.size(); ++c) station[kRadialColumns[c].json] = Json(r[c]);
            point["radial"].push_back(std::move(station));
        }
        if (result.noise) point["noise"] = NoiseJson(result.noise->at(i));
        json["points"].push_back(std::move(point));
    }

    for (std::size_t c = 0; c < 5; ++c) geometry << (c ? "," : "") << kGeometryColumns[c];
    geometry << "\n";
    if (result.hasGeometry) {
        nlohmann::json blade;
        blade["diameter_m"] = Clean(result.geometry.diameter);
        blade["hub_ratio"] = Clean(result.geometry.hubRatio);
        blade["blades"] = result.geometry.bladeCount;
        blade["stations"] = nlohmann::json::array();
        for (const Propeller_geom& s : result.geometry.stations) {
            const std::vector<double> v = GeometryValues(s);
            nlohmann::json station;
            for (std::size_t c = 0; c < v.size(); ++c) {
                geometry << (c ? "," : "") << Cell(v[c]);
                station[kGeometryJson[c]] = Clean(v[c]);
            }
            geometry << "\n";
            blade["stations"].push_back(std::move(station));
        }
        if (result.job == "design") blade["warnings"] = result.bladeWarnings;
        json["geometry"] = std::move(blade);
    } else {
        json["geometry"] = nullptr;
    }
    // The JSON document last: it takes its name when the tables have theirs.
    std::vector<FileText> files = {{paths.points, points.str()},
                                   {paths.radial, radial.str()},
                                   {paths.geometry, geometry.str()}};
    if (result.noise) files.push_back({paths.noise, NoiseCsv(*result.noise)});
    files.push_back({paths.json, json.dump(2) + "\n"});
    return WriteFilesTogether(files, problem);
}
