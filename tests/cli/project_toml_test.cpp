// The named project file (TOML) read into the values of the project text
// and written from them.
#include "cli/project_toml.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "cli/project_templates.h"
#include "cli/project_text.h"
#include "tests/test_support.h"

namespace {

using skarvel_test::ReadFile;
using skarvel_test::SourcePath;

// The UAV propeller of docs/PROJECT_FILE.md.
const char* const kUav = R"([propeller]
title = "UAV propeller"
diameter = "0.5 m"
hub_ratio = 0.15
min_thickness = "1.5 mm"
activity_factor = 100
blades = 2

[[design.point]]
speed = "20 m/s"
rpm = 6000
altitude = "8000 ft"
power = "300 W"

[[design.point]]
speed = "27 kn"
rpm = 6500
altitude = "2000 m"
power = "0.35 kW"
weight = 2
)";

// The words of every value of a project text, in order.
std::vector<std::string> ValueWords(const std::string& text) {
    std::vector<std::string> words;
    for (std::size_t open = text.find('<'); open != std::string::npos;
         open = text.find('<', open + 1)) {
        std::istringstream value(text.substr(open + 1, text.find('>', open) - open - 1));
        std::string word;
        while (value >> word) words.push_back(word);
    }
    return words;
}

std::vector<ProjectFault> FaultsOf(const std::string& text, ProjectValues* values = nullptr) {
    ProjectValues v;
    ProjectFileOptions options;
    std::vector<ProjectFault> faults;
    ReadTomlProject(text, "uav.toml", v, options, faults);
    if (values != nullptr) *values = v;
    return faults;
}

TEST(ProjectToml, ValuesWithUnitsBecomeTheLibrarysValuesAndUnitSelections) {
    ProjectValues v;
    ASSERT_TRUE(FaultsOf(kUav, &v).empty());
    EXPECT_EQ(v.design.diameter, "0.5");
    EXPECT_EQ(v.design.diameterUnit, "1");     // metr
    EXPECT_EQ(v.design.minThickness, "0.15");  // cm
    EXPECT_EQ(v.design.thicknessUnit, "3");
    EXPECT_EQ(v.design.polarDatabase, "data/naca4_polars.bin");
    // One unit per column, the first point's; later points are converted.
    ASSERT_EQ(v.designStandard.rows.size(), 2u);
    EXPECT_EQ(v.designStandard.rows[0],
              (std::vector<std::string>{"20", "6000", "8000", "0", "0.3", "1"}));
    EXPECT_EQ(v.designStandard.rows[1],
              (std::vector<std::string>{"13.89038058", "6500", "6561.67979003", "0", "0.35", "2"}));
    // speed m/s, load kW, ISA + C, altitude ft, RPM.
    EXPECT_EQ(v.designStandard.units, (std::vector<std::string>{"3", "1", "0", "0", "0"}));
    // The performance job takes the same basic data.
    EXPECT_EQ(v.performance, v.design);
}

// Every example read as project text, written as TOML and read back holds
// the same values.
TEST(ProjectToml, ExamplesConvertWithoutLoss) {
    for (const char* example : {"examples/ga_design.prj", "examples/ga_design_default_loading.prj",
                                "examples/ga_performance.prj", "examples/trainer_propeller.prj"}) {
        SCOPED_TRACE(example);
        ProjectValues original, again;
        std::string problem;
        ASSERT_TRUE(ReadProjectText(ReadFile(SourcePath(example)), original, problem));
        const std::string toml = WriteTomlProject(original);
        const std::vector<ProjectFault> faults = FaultsOf(toml, &again);
        for (const ProjectFault& f : faults) ADD_FAILURE() << FaultText("converted", f);
        // Numbers may change their spelling ("0.0260" becomes "0.026"), never
        // their value or place.
        const std::vector<std::string> a = ValueWords(WriteProjectText(again));
        const std::vector<std::string> b = ValueWords(WriteProjectText(original));
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            char* endA = nullptr;
            char* endB = nullptr;
            const double x = std::strtod(a[i].c_str(), &endA);
            const double y = std::strtod(b[i].c_str(), &endB);
            if (*endA == '\0' && *endB == '\0' && endA != a[i].c_str())
                EXPECT_EQ(x, y) << a[i] << " against " << b[i];
            else
                EXPECT_EQ(a[i], b[i]);
        }
    }
}

TEST(ProjectToml, EveryTemplateReadsWithoutFaults) {
    for (const std::string& kind : ProjectTemplateKinds()) {
        for (const ProjectFault& f : FaultsOf(ProjectTemplate(kind)))
            ADD_FAILURE() << kind << ": " << FaultText("template", f);
    }
}

// Each planted fault is named by its field, line, value and rule, and the
// reading goes on to find the next.
TEST(ProjectToml, FaultsNameFieldLineValueAndRule) {
    struct Case {
        const char* from;
        const char* to;
        const char* field;
        int line;
        const char* value;
        const char* rule;
    } cases[] = {
        {"\"0.5 m\"", "\"0.5 mm/s\"", "propeller.diameter", 3, "\"0.5 mm/s\"",
         "unknown unit \"mm/s\" (units: ft, m, in, inch, cm, mm)"},
        {"hub_ratio = 0.15", "hub_ratio = 0.6", "propeller.hub_ratio", 4, "0.6",
         "the hub-to-tip diameter ratio must lie between 0 and 0.5"},
        {"blades = 2", "blades = 1", "propeller.blades", 7, "1",
         "must be a whole number of at least 2"},
        {"speed = \"20 m/s\"", "speed = 20", "design.point[1].speed", 10, "20", "needs a unit"},
        {"power = \"300 W\"", "thrust = \"30 N\"", "design.point[2].power", 19, "\"0.35 kW\"",
         "every row of the table must give this value in the same kind and unit as the first "
         "(N)"},
        {"rpm = 6000", "rpm = 60", "design.point[1].speed", 10, "\"20 m/s\"",
         "the advance ratio V/(nD) = 40 exceeds 20"},
        {"weight = 2", "wieght = 2", "design.point[2].wieght", 20, "2", "unknown field"},
        {"activity_factor = 100\n", "", "propeller.activity_factor", 1, "", "missing"},
        {"[[design.point]]\nspeed = \"27 kn\"", "[[design.point]]\nspeed = \"27 kn", "(syntax)", 16,
         "", "not valid TOML"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        std::string text = kUav;
        const auto at = text.find(c.from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string(c.from).size(), c.to);
        const std::vector<ProjectFault> faults = FaultsOf(text);
        ASSERT_FALSE(faults.empty());
        bool found = false;
        for (const ProjectFault& f : faults)
            if (f.field == c.field) {
                found = true;
                EXPECT_EQ(f.line, c.line) << FaultText("uav.toml", f);
                if (c.value[0] != '\0') {
                    EXPECT_EQ(f.value, c.value);
                }
                EXPECT_NE(f.rule.find(c.rule), std::string::npos) << f.rule;
            }
        EXPECT_TRUE(found) << FaultText("uav.toml", faults.front());
    }
    // Two faults at once, in line order.
    std::string text = kUav;
    text.replace(text.find("\"8000 ft\""), 9, "\"8000 fathoms\"");
    text.replace(text.find("hub_ratio = 0.15"), 16, "hub_ratio = -1");
    const std::vector<ProjectFault> faults = FaultsOf(text);
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(faults[0].field, "propeller.hub_ratio");
    EXPECT_EQ(faults[1].field, "design.point[1].altitude");
    EXPECT_EQ(FaultText("uav.toml", faults[1]),
              "uav.toml:12: design.point[1].altitude = \"8000 fathoms\": unknown unit \"fathoms\" "
              "(units: ft, m, km)");
}

// Input that is no project at all is a fault, never a crash.
TEST(ProjectToml, HostileInputIsAFault) {
    const std::string deep = "a = " + std::string(100000, '[') + std::string(100000, ']');
    const std::vector<ProjectFault> faults = FaultsOf("# [[[[\ntitle = \"[[[[\"\n" + deep);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].line, 3);
    EXPECT_EQ(faults[0].rule, "lists and tables nest deeper than 16 levels");
    std::string junk(300, '\x01');
    junk += "= \xff\xfe";
    const std::vector<ProjectFault> garbled = FaultsOf(junk);
    ASSERT_EQ(garbled.size(), 1u);
    EXPECT_EQ(garbled[0].field, "(syntax)");
    EXPECT_EQ(FaultText("x.toml", garbled[0]).find('\x01'), std::string::npos);
    EXPECT_FALSE(FaultsOf("[propeller]\ndiameter = \"0.5 m\"\n[propeller]\n").empty());
}

// A number that is no number (TOML's nan and inf) is a fault naming its
// field wherever a value is read, also where it may carry a unit.
TEST(ProjectToml, NonFiniteNumbersAreFaults) {
    const std::string blade =
        std::string(kUav) +
        "\n[performance]\nblade = [ { r_R = 0.2, chord_D = 0.058, camber = 0.02, t_c = 0.3, "
        "twist = 44 },\n  { r_R = 1, chord_D = 0.05, camber = 0.02, t_c = 0.1, twist = 20 } ]\n"
        "\n[[performance.point]]\nspeed = \"20 m/s\"\nrpm = 6000\npower = \"300 W\"\n";
    ASSERT_TRUE(FaultsOf(blade).empty()) << FaultText("uav.toml", FaultsOf(blade).front());
    struct Case {
        const char* from;
        const char* to;
        const char* field;
    } cases[] = {
        {"twist = 44", "twist = nan", "performance.blade[1].twist"},
        {"twist = 20", "twist = -inf", "performance.blade[2].twist"},
        {"t_c = 0.3", "t_c = nan", "performance.blade[1].t_c"},
        {"rpm = 6000\npower = \"300 W\"\n", "rpm = nan\npower = \"300 W\"\n",
         "performance.point[1].rpm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        std::string text = blade;
        const auto at = text.rfind(c.from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string(c.from).size(), c.to);
        const std::vector<ProjectFault> faults = FaultsOf(text);
        bool named = false;
        for (const ProjectFault& f : faults)
            named = named || (f.field == c.field && f.rule.find("finite") != std::string::npos);
        EXPECT_TRUE(named) << (faults.empty() ? "no fault" : FaultText("uav.toml", faults[0]));
    }
}

TEST(ProjectToml, GeometryFromTheDesignIsAnOption) {
    ProjectValues v;
    ProjectFileOptions options;
    std::vector<ProjectFault> faults;
    const std::string text = std::string(kUav) +
                             "\n[performance]\ngeometry = \"design\"\n\n[[performance.point]]\n"
                             "speed = \"20 m/s\"\nrpm = 6000\npower = \"300 W\"\n";
    ASSERT_TRUE(ReadTomlProject(text, "uav.toml", v, options, faults))
        << FaultText("uav.toml", faults.front());
    EXPECT_TRUE(options.geometryFromDesign);
    EXPECT_TRUE(v.blade.empty());
    EXPECT_EQ(v.performanceStandard.rows.size(), 1u);
}

// The performance job may take the blade's own activity factor: the
// project text's 0, written back as "geometry"; the design may not.
TEST(ProjectToml, PerformanceTakesTheGeometrysOwnActivityFactor) {
    ProjectValues v;
    const std::string performance =
        "\n[performance]\ngeometry = \"design\"\n\n[performance.propeller]\n"
        "activity_factor = \"geometry\"\n\n[[performance.point]]\nspeed = \"20 m/s\"\n"
        "rpm = 6000\npower = \"300 W\"\n";
    const std::vector<ProjectFault> faults = FaultsOf(std::string(kUav) + performance, &v);
    ASSERT_TRUE(faults.empty()) << FaultText("uav.toml", faults.front());
    EXPECT_EQ(v.performance.activityFactor, "0");
    EXPECT_EQ(v.design.activityFactor, "100");
    EXPECT_NE(WriteTomlProject(v).find("activity_factor = \"geometry\""), std::string::npos);

    std::string design = kUav;
    design.replace(design.find("activity_factor = 100"), 21, "activity_factor = \"geometry\"");
    const std::vector<ProjectFault> refused = FaultsOf(design);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].field, "propeller.activity_factor");
}

}  // namespace
