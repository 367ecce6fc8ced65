// The [structure] section of a project file: a material from the table,
// the user's own values, and every bad input named by its field, value and
// rule.
#include "cli/structure_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::vector<Material>& Table() {
    static const std::vector<Material> materials = [] {
        std::vector<Material> m;
        std::string problem;
        ReadMaterials(SKARVEL_SOURCE_DIR "/data/materials.csv", m, problem);
        return m;
    }();
    return materials;
}

// The settings of `section` (the lines after "[structure]") and the faults
// as the driver prints them.
std::string Read(const std::string& section, StructureSettings& settings) {
    bool present = false;
    std::vector<ProjectFault> faults;
    ReadStructureSettings("[propeller]\nblades = 2\n[structure]\n" + section, "p.toml", Table(),
                          settings, present, faults);
    std::string text;
    for (const ProjectFault& f : faults) text += FaultText("p.toml", f) + "\n";
    return text;
}

TEST(StructureSettings, AMaterialFromTheTableOrTheUsersOwn) {
    StructureSettings s;
    EXPECT_EQ(Read("material = \"PETG\"\nsafety_factor = 2.5\nnozzle = \"0.6 mm\"\n", s), "");
    EXPECT_EQ(s.material.name, "PETG");
    EXPECT_DOUBLE_EQ(s.material.density, 1270);
    EXPECT_DOUBLE_EQ(s.safetyFactor, 2.5);
    EXPECT_DOUBLE_EQ(s.nozzle, 0.6e-3);

    StructureSettings own;
    EXPECT_EQ(Read("density = 1.1\nyoungs_modulus = \"3 GPa\"\nstrength = \"40 MPa\"\n", own), "");
    EXPECT_DOUBLE_EQ(own.material.density, 1.1);  // a bare number is kg/m^3
    EXPECT_DOUBLE_EQ(own.material.youngsModulus, 3e9);
    EXPECT_DOUBLE_EQ(own.material.strength, 40e6);
    EXPECT_DOUBLE_EQ(own.material.shearModulus, IsotropicShearModulus(3e9));
    EXPECT_DOUBLE_EQ(own.safetyFactor, 2);  // defaults
    EXPECT_DOUBLE_EQ(own.nozzle, 0.4e-3);

    StructureSettings mixed;
    EXPECT_EQ(Read("material = \"pla\"\nstrength = \"30 MPa\"\ndensity = \"1.25 g/cm^3\"\n", mixed),
              "");
    EXPECT_DOUBLE_EQ(mixed.material.strength, 30e6);
    EXPECT_DOUBLE_EQ(mixed.material.density, 1250);
    EXPECT_DOUBLE_EQ(mixed.material.youngsModulus, 3.5e9);  // the table's
}

TEST(StructureSettings, BadInputNamesFieldValueAndRule) {
    const struct {
        const char* section;
        const char* fault;
    } cases[] = {
        {"material = \"balsa\"\n",
         "p.toml:4: structure.material = \"balsa\": unknown material; data/materials.csv holds "
         "PLA, "
         "PETG"},
        {"material = \"PLA\"\ndensity = -5\n",
         "p.toml:5: structure.density = -5: must be positive"},
        {"material = \"PLA\"\nyoungs_modulus = \"0 GPa\"\n",
         "p.toml:5: structure.youngs_modulus = \"0 GPa\": must be positive"},
        {"material = \"PLA\"\nstrength = \"-40 MPa\"\n",
         "p.toml:5: structure.strength = \"-40 MPa\": must be positive"},
        {"material = \"PLA\"\nstrength = 40\n",
         "p.toml:5: structure.strength = 40: needs a unit (units: Pa, kPa, MPa, GPa"},
        {"material = \"PLA\"\nstrength = \"40 bar\"\n",
         "p.toml:5: structure.strength = \"40 bar\": unknown unit \"bar\""},
        {"density = 1200\nstrength = \"40 MPa\"\n",
         "structure.youngs_modulus: missing: without a material name give density, youngs_modulus "
         "and strength"},
        {"material = \"PLA\"\nsafety_factor = 0.5\n",
         "p.toml:5: structure.safety_factor = 0.5: must be a number of at least 1"},
        {"material = \"PLA\"\nnozzle = \"8 mm\"\n",
         "p.toml:5: structure.nozzle = \"8 mm\": must be at most 5 mm"},
        {"material = \"PLA\"\ncolour = \"red\"\n",
         "p.toml:5: structure.colour = \"red\": unknown field; [structure] takes material"},
    };
    for (const auto& c : cases) {
        StructureSettings s;
        const std::string faults = Read(c.section, s);
        EXPECT_NE(faults.find(c.fault), std::string::npos) << c.section << "gave:\n" << faults;
    }
}

}  // namespace
