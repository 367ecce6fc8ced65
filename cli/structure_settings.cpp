#include "cli/structure_settings.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <toml.hpp>

#include "cli/project_file.h"
#include "cli/unit_text.h"

namespace {

constexpr const char* kSection = "structure";
// The widest nozzle taken (m): beyond it the value is surely not a nozzle.
constexpr double kMaxNozzle = 0.005;

struct Unit {
    const char* name;
    double factor;  // to SI
};
const Unit kStressUnits[] = {{"Pa", 1},           {"kPa", 1e3},    {"MPa", 1e6},
                             {"GPa", 1e9},        {"N/mm^2", 1e6}, {"psi", 6894.757293},
                             {"ksi", 6894757.293}};
const Unit kDensityUnits[] = {{"kg/m^3", 1}, {"g/cm^3", 1000}};
const Unit kLengthUnits[] = {{"mm", 1e-3}, {"m", 1}, {"in", 0.0254}};

std::string Names(const Unit* units, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += (i ? ", " : "") + std::string(units[i].name);
    return out;
}

class SectionReader {
public:
    SectionReader(const toml::value& table, std::vector<ProjectFault>& faults)
        : table_(table), faults_(faults) {}

    const toml::value* Get(const std::string& key) const {
        const auto& t = table_.as_table();
        const auto it = t.find(key);
        return it == t.end() ? nullptr : &it->second;
    }

    void Fault(const std::string& key, const toml::value* v, const std::string& rule) {
        ProjectFault f;
        f.field = std::string(kSection) + "." + key;
        const toml::value& at = v != nullptr ? *v : table_;
        f.line = static_cast<int>(at.location().line());
        if (v != nullptr) {
            std::ostringstream text;
            text << *v;
            f.value = text.str();
        }
        f.rule = rule;
        faults_.push_back(f);
    }

    // A value with one of `units` (a bare number in `bareUnit`, when it has
    // one) into `si`; false when absent or faulty.
    template <std::size_t N>
    bool Quantity(const std::string& key, const Unit (&units)[N], const char* bareUnit,
                  double& si) {
        const toml::value* v = Get(key);
        if (v == nullptr) return false;
        std::string text;
        if (v->is_integer())
            text = std::to_string(v->as_integer());
        else if (v->is_floating())
            text = std::to_string(v->as_floating());
        else if (v->is_string())
            text = v->as_string().str;
        std::string number, unit;
        const std::string accepted = " (units: " + Names(units, N) + ")";
        if (text.empty() || !SplitQuantity(text, number, unit)) {
            Fault(key, v,
                  std::string("must be a number with its unit, such as \"") + units[0].name + "\"" +
                      accepted);
            return false;
        }
        if (unit.empty() && bareUnit != nullptr) unit = bareUnit;
        for (const Unit& u : units) {
            if (unit != u.name) continue;
            si = std::strtod(number.c_str(), nullptr) * u.factor;
            if (!(si > 0) || !std::isfinite(si)) {
                Fault(key, v, "must be positive");
                return false;
            }
            return true;
        }
        Fault(key, v, (unit.empty() ? "needs a unit" : "unknown unit \"" + unit + "\"") + accepted);
        return false;
    }

private:
    const toml::value& table_;
    std::vector<ProjectFault>& faults_;
};

std::string MaterialNames(const std::vector<Material>& materials) {
    std::string out;
    for (const Material& m : materials) out += (out.empty() ? "" : ", ") + m.name;
    return out;
}

void ReadSection(SectionReader& r, const std::vector<Material>& materials, StructureSettings& s) {
    Material m;
    const toml::value* name = r.Get("material");
    if (name != nullptr) {
        const Material* found =
            name->is_string() ? FindMaterial(materials, name->as_string().str) : nullptr;
        if (found == nullptr)
            r.Fault("material", name,
                    "unknown material; data/materials.csv holds " + MaterialNames(materials) +
                        " (or give density, youngs_modulus and strength)");
        else
            m = *found;
    } else {
        m.name = "the project's material";
        for (const char* key : {"density", "youngs_modulus", "strength"})
            if (r.Get(key) == nullptr)
                r.Fault(key, nullptr,
                        "missing: without a material name give density, youngs_modulus and "
                        "strength");
    }
    const bool ownShear = r.Quantity("shear_modulus", kStressUnits, nullptr, m.shearModulus);
    const bool ownModulus = r.Quantity("youngs_modulus", kStressUnits, nullptr, m.youngsModulus);
    r.Quantity("density", kDensityUnits, "kg/m^3", m.density);
    r.Quantity("strength", kStressUnits, nullptr, m.strength);
    if (ownModulus && !ownShear) m.shearModulus = IsotropicShearModulus(m.youngsModulus);
    if (ownModulus || r.Get("density") != nullptr || r.Get("strength") != nullptr)
        m.source = name != nullptr ? "data/materials.csv with the project's own values"
                                   : "the project's own values";
    s.material = m;

    const toml::value* factor = r.Get("safety_factor");
    if (factor != nullptr) {
        const bool number = factor->is_integer() || factor->is_floating();
        const double value = factor->is_integer()    ? static_cast<double>(factor->as_integer())
                             : factor->is_floating() ? factor->as_floating()
                                                     : 0;
        if (!number || !(value >= 1) || !std::isfinite(value))
            r.Fault("safety_factor", factor, "must be a number of at least 1");
        else
            s.safetyFactor = value;
    }
    double nozzle = 0;
    if (r.Quantity("nozzle", kLengthUnits, nullptr, nozzle)) {
        if (nozzle > kMaxNozzle)
            r.Fault("nozzle", r.Get("nozzle"), "must be at most 5 mm");
        else
            s.nozzle = nozzle;
    }
}

}  // namespace

bool ReadStructureSettings(const std::string& text, const std::string& fileName,
                           const std::vector<Material>& materials, StructureSettings& settings,
                           bool& present, std::vector<ProjectFault>& faults) {
    present = false;
    const std::size_t before = faults.size();
    toml::value root;
    try {
        std::istringstream in(text);
        root = toml::parse(in, fileName);
    } catch (const std::exception& e) {
        ProjectFault f;
        f.field = kSection;
        f.rule = std::string("the file is no valid TOML: ") + e.what();
        faults.push_back(f);
        return false;
    }
    if (!root.is_table() || root.as_table().count(kSection) == 0) return true;
    present = true;
    const toml::value& table = root.as_table().at(kSection);
    if (!table.is_table()) {
        ProjectFault f;
        f.field = kSection;
        f.line = static_cast<int>(table.location().line());
        f.rule = "must be a section ([structure])";
        faults.push_back(f);
        return false;
    }
    SectionReader reader(table, faults);
    for (const auto& entry : table.as_table()) {
        static const char* const known[] = {"material", "density",       "youngs_modulus",
                                            "strength", "shear_modulus", "safety_factor",
                                            "nozzle"};
        bool ok = false;
        for (const char* k : known) ok = ok || entry.first == k;
        if (!ok)
            reader.Fault(entry.first, &entry.second,
                         "unknown field; [structure] takes material, density, youngs_modulus, "
                         "strength, shear_modulus, safety_factor, nozzle");
    }
    ReadSection(reader, materials, settings);
    if (faults.size() == before) {
        const std::string problem = MaterialProblem(settings.material);
        if (!problem.empty()) {
            ProjectFault f;
            f.field = kSection;
            f.line = static_cast<int>(table.location().line());
            f.rule = problem;
            faults.push_back(f);
        }
    }
    return faults.size() == before;
}

bool LoadStructureSettings(const std::string& path, const std::string& materialsPath,
                           StructureSettings& settings, std::string& problem) {
    const std::string fileName = std::filesystem::path(path).filename().string();
    if (!IsTomlProjectPath(path)) {
        problem = "structure: " + fileName +
                  " is a project text; the blade's material is given in the [structure] "
                  "section of a TOML project file (skarvel convert " +
                  fileName + " FILE.toml)";
        return false;
    }
    std::string projectText;
    ProjectFileOptions options;
    if (!LoadProjectText(path, projectText, options, problem)) return false;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<Material> materials;
    if (!ReadMaterials(materialsPath, materials, problem)) return false;
    bool present = false;
    std::vector<ProjectFault> faults;
    if (!ReadStructureSettings(text.str(), fileName, materials, settings, present, faults)) {
        problem.clear();
        for (const ProjectFault& f : faults)
            problem += (problem.empty() ? "" : "\n") + FaultText(fileName, f);
        return false;
    }
    if (!present) {
        problem = "structure: " + fileName +
                  " has no [structure] section; give the blade's material, such as\n"
                  "  [structure]\n  material = \"PETG\"";
        return false;
    }
    return true;
}

void CheckStructureSection(const std::string& text, const std::string& fileName,
                           const std::string& materialsPath, std::vector<ProjectFault>& faults) {
    std::vector<Material> materials;
    std::string problem;
    if (!ReadMaterials(materialsPath, materials, problem)) {
        ProjectFault f;
        f.field = kSection;
        f.rule = problem;
        faults.push_back(f);
        return;
    }
    StructureSettings settings;
    bool present = false;
    ReadStructureSettings(text, fileName, materials, settings, present, faults);
}
