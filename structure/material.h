// A blade material: its density, stiffness and strength, from the table
// data/materials.csv or given by the user.
#pragma once

#include <string>
#include <vector>

struct Material {
    std::string name;
    double density = 0;        // kg/m^3
    double youngsModulus = 0;  // Pa, along the span
    double strength = 0;       // Pa, the allowable normal stress
    double shearModulus = 0;   // Pa
    std::string source;
};

// The shear modulus taken for a material given without one: that of an
// isotropic solid of Poisson's ratio 0.35, G = E / (2 (1 + nu)), about right
// for unfilled plastics.
double IsotropicShearModulus(double youngsModulus);

// Reads the materials table at `path` (CSV: a heading, then name, density
// [kg/m^3], Young's modulus [GPa], strength [MPa], shear modulus [GPa],
// source; "#" lines are comments); false with the reason in `problem`.
bool ReadMaterials(const std::string& path, std::vector<Material>& materials, std::string& problem);

// The material named `name` (case does not matter), or null.
const Material* FindMaterial(const std::vector<Material>& materials, const std::string& name);

// Why `material` cannot be used, naming the field, its value and the rule;
// empty when it can: density, Young's modulus, strength and shear modulus
// positive and finite.
std::string MaterialProblem(const Material& material);
