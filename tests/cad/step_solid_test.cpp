// The export's STEP solids read back as a CAD program reads them: one
// valid closed solid by OCCT's shape checker, of the STL's volume in the
// unit asked for, a rotor of one piece whose bore removes its volume, and
// the inputs and files the export refuses.
#include <gtest/gtest.h>

#include <Interface_Static.hxx>
#include <Poly_Triangulation.hxx>
#include <RWStl.hxx>
#include <STEPControl_Reader.hxx>

#include <cmath>
#include <cstdio>
#include <string>

#include "cad/blade_solid.h"
#include "cad/step_file.h"
#include "export/blade_export.h"
#include "tests/example_blade.h"
#include "tests/test_support.h"

namespace {

using namespace skarvel_test;

constexpr double kPi = 3.14159265358979323846;

// The solid of a STEP file as the reader gives it, in millimetres.
TopoDS_Shape ReadStep(const std::string& path) {
    Interface_Static::SetCVal("xstep.cascade.unit", "MM");
    STEPControl_Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return {};
    reader.TransferRoots();
    return reader.OneShape();
}

// The volume enclosed by a binary STL file's triangles, in its unit.
double StlVolume(const std::string& path) {
    const Handle(Poly_Triangulation) mesh = RWStl::ReadFile(path.c_str());
    if (mesh.IsNull()) return 0;
    double volume = 0;
    for (int t = 1; t <= mesh->NbTriangles(); ++t) {
        int a, b, c;
        mesh->Triangle(t).Get(a, b, c);
        volume += mesh->Node(a).XYZ().Dot(mesh->Node(b).XYZ().Crossed(mesh->Node(c).XYZ())) / 6;
    }
    return volume;
}

struct Written {
    std::string problem;
    ExportPaths stl;
    StepPaths step;
    StepSummary summary;
};

Written Export(const BladeGeometry& g, const ExportConventions& c, const std::string& dir) {
    Written w;
    w.stl = {dir + "p.sections.txt", dir + "p.blade.stl", dir + "p.rotor.stl"};
    w.step = {dir + "p.blade.step", dir + "p.rotor.step"};
    w.problem = ExportPropeller(g, c, "test", w.stl, nullptr);
    if (w.problem.empty()) w.problem = WriteStepSolids(g, c, "test", w.step, &w.summary);
    return w;
}

struct UnitCase {
    const char* name;
    LengthUnit unit;
    RotationSense rotation;
};

void PrintTo(const UnitCase& c, std::ostream* os) { *os << c.name; }

class StepBlade : public ::testing::TestWithParam<UnitCase> {};

TEST_P(StepBlade, IsOneValidClosedSolidOfTheStlsVolume) {
    ExportConventions c;
    c.unit = GetParam().unit;
    c.rotation = GetParam().rotation;
    const Written w = Export(ExampleBlade(), c, ScratchDir());
    ASSERT_EQ(w.problem, "");
    const TopoDS_Shape blade = ReadStep(w.step.blade);
    EXPECT_EQ(SolidProblem(blade, 1), "");
    const double stlVolume = StlVolume(w.stl.blade);
    ASSERT_GT(stlVolume, 0);
    EXPECT_NEAR(w.summary.bladeVolume / stlVolume, 1.0, 0.01);
    // Read back in millimetres: the file carries its unit.
    const double millimetres = UnitsPerMetre(LengthUnit::Millimetre) / UnitsPerMetre(c.unit);
    EXPECT_NEAR(SolidVolume(blade) / (stlVolume * std::pow(millimetres, 3)), 1.0, 0.01);
    std::printf("blade volume: STEP %.6g, STL %.6g (%s^3)\n", w.summary.bladeVolume, stlVolume,
                LengthUnitSymbol(c.unit));
}

INSTANTIATE_TEST_SUITE_P(
    Units, StepBlade,
    ::testing::Values(UnitCase{"Millimetres", LengthUnit::Millimetre, RotationSense::RightHand},
                      UnitCase{"InchesLeftHand", LengthUnit::Inch, RotationSense::LeftHand}),
    [](const auto& info) { return std::string(info.param.name); });

// The rotor is one solid: the hub with its bore and the blades outside it.
// A bore of diameter d through a hub of length L takes pi d^2 L / 4 away.
TEST(StepRotor, OneSolidWhoseBoreTakesItsVolume) {
    ExportConventions solid;
    solid.hubLength = 0.3;
    ExportConventions bored = solid;
    bored.hubBore = 0.05;
    const Written whole = Export(ExampleBlade(), solid, ScratchDir() + "");
    ASSERT_EQ(whole.problem, "");
    const TopoDS_Shape rotor = ReadStep(whole.step.rotor);
    EXPECT_EQ(SolidProblem(rotor, 1), "");
    // The hub cylinder and three blades from the hub outwards, within the
    // small pieces of the roots that stand out of the cylinder.
    const double hub = kPi * 190 * 190 * 300;
    const double blades = 3 * whole.summary.bladeVolume;
    EXPECT_NEAR(SolidVolume(rotor) / (hub + blades), 1.0, 0.01);

    const Written withBore = Export(ExampleBlade(), bored, ScratchDir() + "bored_");
    ASSERT_EQ(withBore.problem, "");
    EXPECT_EQ(SolidProblem(ReadStep(withBore.step.rotor), 1), "");
    EXPECT_NEAR((whole.summary.rotorVolume - withBore.summary.rotorVolume) / (kPi * 25 * 25 * 300),
                1.0, 1e-3);
}

TEST(StepExport, RefusesWhatItCannotBuildOrWrite) {
    const std::string dir = ScratchDir();
    BladeGeometry g = ExampleBlade();
    g.stations.resize(1);
    const StepPaths paths{dir + "b.step", dir + "r.step"};
    EXPECT_NE(WriteStepSolids(g, ExportConventions{}, "", paths, nullptr).find("at least 2"),
              std::string::npos);
    EXPECT_FALSE(boost::filesystem::exists(paths.blade));
    const StepPaths unwritable{dir + "missing/b.step", dir + "missing/r.step"};
    EXPECT_EQ(WriteStepSolids(ExampleBlade(), ExportConventions{}, "", unwritable, nullptr),
              "Could not write the file \"" + unwritable.blade + "\"");
}

}  // namespace
