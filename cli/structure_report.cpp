#include "cli/structure_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "cli/job_summary.h"
#include "cli/result_files.h"
#include "cli/structure_page.h"
#include "export/blade_sections.h"

namespace {

// Campbell table rows, from rest to 120 % of the fastest point's speed.
constexpr int kCampbellRows = 7;
constexpr double kCampbellReach = 1.2;

std::string Format(const char* format, double value) {
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A number of the result files: 7 significant digits.
nlohmann::json Number(double value) {
    if (!std::isfinite(value)) return nullptr;
    return std::strtod(Format("%.7g", value).c_str(), nullptr);
}

void PrintMaterial(std::ostream& out, const StructureSettings& s) {
    const Material& m = s.material;
    out << "\nStructure of one blade in " << m.name << " (density " << Format("%.0f", m.density)
        << " kg/m^3, E " << Format("%.2f", m.youngsModulus / 1e9) << " GPa, G "
        << Format("%.2f", m.shearModulus / 1e9) << " GPa, strength "
        << Format("%.1f", m.strength / 1e6) << " MPa; " << m.source << ")\n"
        << "  a cantilever clamped at the first station; safety factor asked: "
        << Format("%g", s.safetyFactor) << "\n";
}

void PrintPoint(std::ostream& out, const PointStructureOf& a, int blades) {
    const PointStructure& p = a.structure;
    const double rev = p.rpm / 60;
    out << "Point " << a.point << ": " << Format("%.0f", p.rpm) << " rpm, blade angle "
        << Format("%.2f", p.bladeAngle75) << " deg at 0.75 R\n"
        << "   r/R  area [mm2]  pull [N]  s_cf [MPa]  M_flap [N*m]  M_lag [N*m]  s_max [MPa]"
           "  safety\n";
    for (const StationStructure& s : p.stations) {
        char line[160];
        std::snprintf(line, sizeof line, " %6.3f %11.2f %9.2f %11.3f %13.4f %12.4f %12.3f %7s\n",
                      s.x, s.section.area * 1e6, s.centrifugalForce, s.centrifugalStress / 1e6,
                      s.flapMoment, s.lagMoment, s.stressMax / 1e6,
                      s.safetyFactor > 0 ? Format("%.2f", s.safetyFactor).c_str() : "-");
        out << line;
    }
    out << "  tip deflection " << Format("%.2f", p.tipDeflection * 1e3)
        << " mm forward with centrifugal stiffening ("
        << Format("%.2f", p.tipDeflectionUnstiffened * 1e3)
        << " mm without), twist change at the tip " << Format("%+.3f", p.twistChange) << " deg\n"
        << "  first flap " << Format("%.1f", p.flapFrequency) << " Hz, first lag "
        << Format("%.1f", p.lagFrequency) << " Hz; 1P " << Format("%.1f", rev) << " Hz, 2P "
        << Format("%.1f", 2 * rev) << " Hz, blade passing " << Format("%.1f", blades * rev)
        << " Hz\n";
}

void PrintCampbell(std::ostream& out, int point, const std::vector<CampbellRow>& campbell) {
    out << "Campbell table (the blade at point " << point << "'s blade angle; Hz):\n"
        << "      rpm     flap      lag       1P       2P  blade passing\n";
    for (const CampbellRow& row : campbell) {
        char line[120];
        std::snprintf(line, sizeof line, " %8.0f %8.1f %8.1f %8.1f %8.1f %14.1f\n", row.rpm,
                      row.flap, row.lag, row.once, row.twice, row.bladePassing);
        out << line;
    }
}

void PrintPrintability(std::ostream& out, const BladePrintability& p, const StructureSettings& s) {
    out << "Printability (nozzle " << Format("%.2f", s.nozzle * 1e3) << " mm): one blade "
        << Format("%.2f", p.volume * 1e6) << " cm3, " << Format("%.1f", p.mass * 1e3) << " g\n"
        << "   r/R  thickness [mm]  thin trailing edge [mm]\n";
    for (const StationPrintability& st : p.stations) {
        char line[80];
        std::snprintf(line, sizeof line, " %6.3f %15.2f %24.2f", st.x, st.thickness * 1e3,
                      st.thinTrailingEdge * 1e3);
        out << line << (st.problem.empty() ? "" : "  ") << st.problem << "\n";
    }
}

const char* const kCsvColumns[] = {"point",
                                   "r/R",
                                   "area [mm^2]",
                                   "centrifugal_force [N]",
                                   "stress_centrifugal [MPa]",
                                   "bending_moment_flap [N*m]",
                                   "bending_moment_lag [N*m]",
                                   "stress_max [MPa]",
                                   "safety_factor"};

std::vector<double> StationValues(const StationStructure& s) {
    return {s.x,          s.section.area * 1e6, s.centrifugalForce, s.centrifugalStress / 1e6,
            s.flapMoment, s.lagMoment,          s.stressMax / 1e6,  s.safetyFactor};
}
const char* const kJsonStation[] = {"r_R",
                                    "area_mm2",
                                    "centrifugal_force_N",
                                    "stress_centrifugal_MPa",
                                    "bending_moment_flap_Nm",
                                    "bending_moment_lag_Nm",
                                    "stress_max_MPa",
                                    "safety_factor"};

nlohmann::json PointJson(const PointStructure& p) {
    nlohmann::json j;
    j["stations"] = nlohmann::json::array();
    double weakest = 0;
    for (const StationStructure& s : p.stations) {
        const std::vector<double> v = StationValues(s);
        nlohmann::json station;
        for (std::size_t c = 0; c < v.size(); ++c) station[kJsonStation[c]] = Number(v[c]);
        if (s.safetyFactor <= 0) station["safety_factor"] = nullptr;  // unloaded
        j["stations"].push_back(std::move(station));
        if (s.safetyFactor > 0 && (weakest == 0 || s.safetyFactor < weakest))
            weakest = s.safetyFactor;
    }
    j["safety_factor_min"] = weakest > 0 ? Number(weakest) : nlohmann::json(nullptr);
    j["tip_deflection_mm"] = Number(p.tipDeflection * 1e3);
    j["tip_deflection_unstiffened_mm"] = Number(p.tipDeflectionUnstiffened * 1e3);
    j["twist_change_deg"] = Number(p.twistChange);
    j["frequencies_Hz"] = {{"flap", Number(p.flapFrequency)}, {"lag", Number(p.lagFrequency)}};
    j["warnings"] = p.warnings;
    return j;
}

nlohmann::json BladeJson(const StructureSettings& s, const BladePrintability& p,
                         const std::vector<CampbellRow>& campbell) {
    nlohmann::json j;
    const Material& m = s.material;
    j["material"] = {{"name", m.name},
                     {"density_kg_m3", Number(m.density)},
                     {"youngs_modulus_GPa", Number(m.youngsModulus / 1e9)},
                     {"shear_modulus_GPa", Number(m.shearModulus / 1e9)},
                     {"strength_MPa", Number(m.strength / 1e6)},
                     {"source", m.source}};
    j["safety_factor_asked"] = Number(s.safetyFactor);
    j["nozzle_mm"] = Number(s.nozzle * 1e3);
    j["volume_cm3"] = Number(p.volume * 1e6);
    j["mass_g"] = Number(p.mass * 1e3);
    j["printability"] = nlohmann::json::array();
    for (const StationPrintability& st : p.stations)
        j["printability"].push_back({{"r_R", Number(st.x)},
                                     {"thickness_mm", Number(st.thickness * 1e3)},
                                     {"thin_trailing_edge_mm", Number(st.thinTrailingEdge * 1e3)},
                                     {"problem", st.problem.empty() ? nlohmann::json(nullptr)
                                                                    : nlohmann::json(st.problem)}});
    j["campbell"] = nlohmann::json::array();
    for (const CampbellRow& r : campbell)
        j["campbell"].push_back({{"rpm", Number(r.rpm)},
                                 {"flap_Hz", Number(r.flap)},
                                 {"lag_Hz", Number(r.lag)},
                                 {"once_per_rev_Hz", Number(r.once)},
                                 {"twice_per_rev_Hz", Number(r.twice)},
                                 {"blade_passing_Hz", Number(r.bladePassing)}});
    return j;
}

// Adds the structure (`structure`: StructureDocument) to the job's JSON
// document and writes the stations' CSV file.
bool WriteStructureFiles(const JobResult& result, const StructureRun& run,
                         const nlohmann::json& structure, std::string& problem) {
    const std::string jsonPath = ResultFilePathsFor(result.page).json;
    nlohmann::json document;
    {
        std::ifstream in(jsonPath, std::ios::binary);
        document = nlohmann::json::parse(in, nullptr, false);
    }
    if (document.is_discarded() || !document.contains("points") || !document["points"].is_array() ||
        document["points"].size() != structure["points"].size()) {
        problem = "cannot read the result file " + jsonPath;
        return false;
    }
    for (std::size_t i = 0; i < structure["points"].size(); ++i)
        document["points"][i]["structure"] = structure["points"][i];
    document["structure"] = structure["structure"];
    const std::string csvPath = StructureCsvPath(result.page);
    std::ofstream csv(csvPath, std::ios::binary);
    for (std::size_t c = 0; c < std::size(kCsvColumns); ++c)
        csv << (c ? "," : "") << kCsvColumns[c];
    csv << "\n";
    for (const PointStructureOf& a : run.points)
        for (const StationStructure& s : a.structure.stations) {
            csv << a.point;
            for (double v : StationValues(s)) csv << "," << Format("%.7g", v);
            csv << "\n";
        }
    csv.close();
    if (!csv) {
        problem = "cannot write " + csvPath;
        return false;
    }
    std::ofstream json(jsonPath, std::ios::binary);
    json << document.dump(2) << "\n";
    json.close();
    if (!json) {
        problem = "cannot write " + jsonPath;
        return false;
    }
    return true;
}

}  // namespace

std::string StructureCsvPath(const std::string& page) {
    std::string base = ResultFilePathsFor(page).json;
    return base.substr(0, base.size() - 5) + ".structure.csv";
}

bool AnalysedLoadsOf(const PointResult& point, const BladeGeometry& geometry,
                     AnalysedLoads& loads) {
    if (!point.thrustN || !point.torqueNm || point.radial.empty()) return false;
    loads = AnalysedLoads();
    loads.thrust = *point.thrustN;
    loads.torque = *point.torqueNm;
    loads.blades = geometry.bladeCount;
    loads.tipRadius = geometry.diameter / 2;
    loads.hubX = point.radial.front().x;
    for (const RadialStation& s : point.radial) {
        if (!s.thrustGradient || !s.torqueGradient) continue;
        loads.x.push_back(s.x);
        loads.thrustGradient.push_back(*s.thrustGradient);
        loads.torqueGradient.push_back(*s.torqueGradient);
    }
    return !loads.x.empty();
}

bool ComputeStructure(const JobResult& result, const StructureSettings& settings, StructureRun& run,
                      std::string& problem) {
    if (!result.hasGeometry) {
        problem = "structure: the result page " + result.page + " holds no blade geometry";
        return false;
    }
    const BladeGeometry& blade = result.geometry;
    const std::string unusable = ExportInputProblem(blade, ExportConventions());
    if (!unusable.empty()) {
        problem = "structure: the analysed blade cannot be built: " + unusable;
        return false;
    }
    run = StructureRun();
    for (std::size_t i = 0; i < result.points.size(); ++i) {
        const PointResult& p = result.points[i];
        AnalysedLoads loads;
        if (!p.rpm || !AnalysedLoadsOf(p, blade, loads)) continue;
        run.points.push_back({static_cast<int>(i + 1),
                              AnalysePointStructure(blade, p.row.p.BETA, *p.rpm, loads, settings)});
    }
    if (!run.points.empty()) {
        const PointStructureOf& fastest = *std::max_element(
            run.points.begin(), run.points.end(),
            [](const auto& a, const auto& b) { return a.structure.rpm < b.structure.rpm; });
        run.campbellPoint = fastest.point;
        run.campbell = CampbellTable(fastest.structure, blade.bladeCount,
                                     kCampbellReach * fastest.structure.rpm, kCampbellRows);
    }
    run.printability = PrintabilityOfBlade(blade, settings);
    return true;
}

nlohmann::json StructureDocument(const JobResult& result, const StructureSettings& settings,
                                 const StructureRun& run) {
    nlohmann::json document;
    document["points"] = nlohmann::json::array();
    for (std::size_t i = 0; i < result.points.size(); ++i) document["points"].push_back(nullptr);
    for (const PointStructureOf& a : run.points)
        document["points"][a.point - 1] = PointJson(a.structure);
    document["structure"] = BladeJson(settings, run.printability, run.campbell);
    return document;
}

bool ReportStructure(std::ostream& out, std::ostream& err, const JobResult& result,
                     const StructureSettings& settings, std::string& problem) {
    StructureRun run;
    if (!ComputeStructure(result, settings, run, problem)) return false;
    const int blades = result.geometry.bladeCount;
    std::ostringstream text;
    std::vector<std::string> warnings;
    PrintMaterial(text, settings);
    std::size_t next = 0;
    for (std::size_t i = 0; i < result.points.size(); ++i) {
        const int number = static_cast<int>(i + 1);
        if (next >= run.points.size() || run.points[next].point != number) {
            text << "Point " << number << ": no radial loads on the page (skipped)\n";
            continue;
        }
        const PointStructureOf& a = run.points[next++];
        PrintPoint(text, a, blades);
        for (const std::string& w : a.structure.warnings)
            warnings.push_back("point " + std::to_string(number) + ": " + w);
    }
    if (!run.campbell.empty()) PrintCampbell(text, run.campbellPoint, run.campbell);
    PrintPrintability(text, run.printability, settings);
    for (const StationPrintability& st : run.printability.stations)
        if (!st.problem.empty())
            warnings.push_back("print: r/R " + Format("%.3f", st.x) + ": " + st.problem);
    out << text.str();
    for (const std::string& w : warnings) err << "skarvel: warning: structure: " << w << "\n";
    const std::string page = StructurePagePath(result.page);
    if (!WriteStructureFiles(result, run, StructureDocument(result, settings, run), problem) ||
        !WriteStructurePage(page, "Structure of " + result.page, text.str(), warnings, run,
                            settings, problem))
        return false;
    out << "Structure files (docs/STRUCTURE.md):\n"
        << "  page       " << FileAddress(page) << "\n"
        << "  stations   " << StructureCsvPath(result.page) << "\n"
        << "  whole      " << ResultFilePathsFor(result.page).json << " (\"structure\")\n";
    return true;
}
