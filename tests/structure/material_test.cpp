// The materials table and the checks of a material's values.
#include "structure/material.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

TEST(Material, TheShippedTableReadsWholeWithSources) {
    std::vector<Material> materials;
    std::string problem;
    ASSERT_TRUE(ReadMaterials(SKARVEL_SOURCE_DIR "/data/materials.csv", materials, problem))
        << problem;
    for (const char* name :
         {"PLA", "petg", "PA-CF", "PA66-GF30", "birch", "beech", "Al7075-T6", "CFRP"}) {
        const Material* m = FindMaterial(materials, name);
        ASSERT_NE(m, nullptr) << name;
        EXPECT_EQ(MaterialProblem(*m), "") << name;
        EXPECT_FALSE(m->source.empty()) << name;
    }
    const Material* petg = FindMaterial(materials, "PETG");
    EXPECT_DOUBLE_EQ(petg->youngsModulus, 2.0e9);
    EXPECT_DOUBLE_EQ(petg->strength, 50e6);
    EXPECT_EQ(FindMaterial(materials, "unobtainium"), nullptr);
}

TEST(Material, BadValuesNameTheFieldTheValueAndTheRule) {
    const struct {
        double density, modulus, strength, shear;
        const char* problem;
    } cases[] = {
        {0, 2e9, 5e7, 1e9, "density = 0 kg/m^3: must be a positive number"},
        {1200, -2e9, 5e7, 1e9, "youngs_modulus = -2 GPa: must be a positive number"},
        {1200, 2e9, 0, 1e9, "strength = 0 MPa: must be a positive number"},
        {1200, 2e9, 5e7, 1.0 / 0.0, "shear_modulus = inf GPa: must be a positive number"},
    };
    for (const auto& c : cases) {
        Material m{"mine", c.density, c.modulus, c.strength, c.shear, ""};
        EXPECT_EQ(MaterialProblem(m), c.problem);
    }
}

TEST(Material, AFaultyRowStopsTheTableWithItsLine) {
    const std::string path = SKARVEL_TEST_TMP "/materials_bad.csv";
    std::ofstream(path)
        << "# comment\nname,a,b,c,d,source\nPLA,1240,3.5,50,1.3,src\nX,1,2,-3,1,s\n";
    std::vector<Material> materials;
    std::string problem;
    EXPECT_FALSE(ReadMaterials(path, materials, problem));
    EXPECT_EQ(problem, path + ":4: strength = -3 MPa: must be a positive number");
}

}  // namespace
