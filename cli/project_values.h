// A project as the values of the project text (SETUP_PROJECT), in the
// library's own terms: every value is the text the library reads, every
// unit the position of its entry in the library's unit selection lists
// (design/jobs/units.h). The project text and the named project file are two
// spellings of it (cli/project_text.*, cli/project_toml.*).
#pragma once

#include <array>
#include <string>
#include <vector>

// The basic data block of a job (14 values in the project text).
struct BasicDataValues {
    std::string atmosphere = "0";  // 0 standard atmosphere, 1 given gas properties
    std::string title;
    std::string designer;
    std::string project;
    std::string polarDatabase;
    std::string hubRatio;      // hub diameter / tip diameter
    std::string diameter;      // in diameterUnit
    std::string minThickness;  // in thicknessUnit
    std::string activityFactor;
    std::string blades;
    std::string resolution = "1";     // 0 coarse, 1 normal, 2 fine
    std::string diameterUnit = "1";   // DiameterUnits_List position (1: metres)
    std::string thicknessUnit = "1";  // ThicknessUnits_List position

    bool operator==(const BasicDataValues& o) const {
        return atmosphere == o.atmosphere && title == o.title && designer == o.designer &&
               project == o.project && polarDatabase == o.polarDatabase && hubRatio == o.hubRatio &&
               diameter == o.diameter && minThickness == o.minThickness &&
               activityFactor == o.activityFactor && blades == o.blades &&
               resolution == o.resolution && diameterUnit == o.diameterUnit &&
               thicknessUnit == o.thicknessUnit;
    }
    bool operator!=(const BasicDataValues& o) const { return !(*this == o); }
};

// An operating-point table with its unit selections.
//  standard atmosphere: words speed, RPM, altitude, temperature, load,
//    weight; units (in project-text order) speed, load, temperature,
//    altitude, RPM;
//  given gas properties: words speed, RPM, density, kinematic viscosity,
//    speed of sound, load, weight; units speed, load, speed of sound, two
//    unused selections, RPM.
struct PointTableValues {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> names;  // a label per row (may be empty)
    std::vector<std::string> units;
};

constexpr int kStandardPointWords = 6;
constexpr int kGasPointWords = 7;
constexpr int kStandardPointUnits = 5;
constexpr int kGasPointUnits = 6;

// Positions of the unit selections in a map's and a standard table's units.
enum PointUnit {
    UNIT_OF_SPEED = 0,
    UNIT_OF_LOAD = 1,
    UNIT_OF_TEMPERATURE = 2,
    UNIT_OF_ALTITUDE = 3,
    UNIT_OF_RPM = 4
};
// ... and in a gas-properties table's units.
enum GasPointUnit { GAS_UNIT_OF_SOUND_SPEED = 2, GAS_UNIT_OF_RPM = 5 };

// A performance map: its record of nine words in project-text order
// (constant value, varied value from, to, number of advance ratios, load
// from, load to, number of loads, altitude, temperature), its units
// (speed, load from MapLoadUnits_List, temperature, altitude, RPM) and its
// report mode (0 reduced, 1 full).
struct MapValues {
    bool given = false;
    std::array<std::string, 9> words;
    std::array<std::string, 5> units{"0", "0", "0", "0", "0"};
    std::string report = "1";
};

// The most advance ratios and loads of a map that the engine sweeps.
constexpr int kMapAdvanceRatiosMost = 40;
constexpr int kMapLoadsMost = 99;

constexpr int kConstantRpmMap = 0;
constexpr int kConstantSpeedMap = 1;

struct ProjectValues {
    std::string version = "v0.2.2 (Beta)";
    BasicDataValues design;
    std::vector<std::array<std::string, 5>> radial;  // r/R, t/D, axial inflow, loading, CL
    PointTableValues designStandard;
    PointTableValues designGas;
    BasicDataValues performance;
    std::vector<std::array<std::string, 6>> blade;  // r/R, chord/D, camber, t/c, twist, inflow
    PointTableValues performanceStandard;
    PointTableValues performanceGas;
    std::array<MapValues, 2> maps;
};
