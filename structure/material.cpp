#include "structure/material.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// The cells of one CSV line; a cell in double quotes may hold commas.
std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (char c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            cells.emplace_back();
        else if (c != '\r')
            cells.back() += c;
    }
    return cells;
}

bool Number(const std::string& text, double& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0' && errno == 0 && std::isfinite(value);
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string ValueText(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace

double IsotropicShearModulus(double youngsModulus) { return youngsModulus / (2 * (1 + 0.35)); }

bool ReadMaterials(const std::string& path, std::vector<Material>& materials,
                   std::string& problem) {
    std::ifstream in(path);
    if (!in) {
        problem = "cannot read the materials table " + path;
        return false;
    }
    materials.clear();
    std::string line;
    bool heading = true;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        if (heading) {
            heading = false;
            continue;
        }
        const std::vector<std::string> cells = Cells(line);
        Material m;
        double gpa = 0, mpa = 0, shear = 0;
        if (cells.size() != 6 || !Number(cells[1], m.density) || !Number(cells[2], gpa) ||
            !Number(cells[3], mpa) || !Number(cells[4], shear)) {
            problem = path + ":" + std::to_string(number) +
                      ": a row needs a name, four numbers and a source";
            return false;
        }
        m.name = cells[0];
        m.youngsModulus = gpa * 1e9;
        m.strength = mpa * 1e6;
        m.shearModulus = shear * 1e9;
        m.source = cells[5];
        const std::string fault = MaterialProblem(m);
        if (!fault.empty()) {
            problem = path + ":" + std::to_string(number) + ": " + fault;
            return false;
        }
        materials.push_back(m);
    }
    return true;
}

const Material* FindMaterial(const std::vector<Material>& materials, const std::string& name) {
    for (const Material& m : materials)
        if (Lower(m.name) == Lower(name)) return &m;
    return nullptr;
}

std::string MaterialProblem(const Material& material) {
    const struct {
        const char* field;
        double value;
        double unit;
        const char* unitName;
    } fields[] = {
        {"density", material.density, 1, " kg/m^3"},
        {"youngs_modulus", material.youngsModulus, 1e9, " GPa"},
        {"strength", material.strength, 1e6, " MPa"},
        {"shear_modulus", material.shearModulus, 1e9, " GPa"},
    };
    for (const auto& f : fields)
        if (!(f.value > 0) || !std::isfinite(f.value))
            return std::string(f.field) + " = " + ValueText(f.value / f.unit) + f.unitName +
                   ": must be a positive number";
    return "";
}
