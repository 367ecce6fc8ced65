// The builders' checks of the basic design data and of the performance
// geometry table, which turn the project's text into engine units.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "compute/base/engine_constants.h"
#include "compute/base/polar_path.h"
#include "design/base/cell_number.h"
#include "design/base/operation_trace.h"
#include "design/desutil.h"
#include "design/except.h"
#include "design/jobs/units.h"

namespace {

constexpr const char* kSource = "../../design/desutil";

// A cell's number, or 0 when the cell holds none (which every rule below
// then refuses).
float NumberOr0(const ShortField& cell) {
    float v = 0;
    return ParseCellFloat(cell.c_str(), &v) ? v : 0.0f;
}

// Upper limits beyond which a basic datum is taken for a typing or unit
// mistake: no aircraft propeller comes near them.
constexpr float kMaxDiameter = 30.0f;  // m
// A blade of chord D/2 throughout has an activity factor of about 780; the
// validation tools run a trial factor of 10000 to find a geometry's own.
constexpr float kMaxActivityFactor = 10000.0f;
constexpr int kMaxBlades = 20;
constexpr float kMaxThicknessByDiameter = 0.1f;
constexpr int kResolutions = 3;  // 0 coarse, 1 normal, 2 fine

// The label of the unit at `index` of `list`, or "" outside it.
std::string UnitLabel(const TEnumPair* list, int size, int index) {
    return index >= 0 && index < size ? std::string(" ") + list[index].label : std::string();
}

// Why the polar database at `path` cannot be used, or "" when it can be
// read. A relative path is taken from the installation root when one is
// known, as the driver and the front end run the engine from there.
std::string PolarFileProblem(const std::string& path, const std::string& root) {
    const std::string full = ResolvedPolarPath(path, root);
    const std::string named = full == path ? path : path + " (taken as " + full + ")";
    std::FILE* file = std::fopen(full.c_str(), "rb");
    if (file == nullptr)
        return named + ": cannot be opened for reading (" + std::strerror(errno) + ")";
    const int first = std::fgetc(file);
    std::fclose(file);
    if (first == EOF) return named + ": is empty or not a file";
    return "";
}

}  // namespace

int InitSkarvel::Preliminary(const int& resolutionIn) {
    SKARVEL_TRACE_OPERATION("InitSkarvel::Preliminary", kSource);
    resolution = resolutionIn;
    const float diameterFactor = get_SI_ConversionFactor(
        0, DiameterUnits_List, ListSize(DiameterUnits_List), ComboIndex[11]);
    const float thicknessFactor = get_SI_ConversionFactor(
        0, ThicknessUnits_List, ListSize(ThicknessUnits_List), ComboIndex[12]);

    geomConstraints.diameter = NumberOr0(geometry.TipDiameter) * diameterFactor;
    geomConstraints.minThickness = NumberOr0(geometry.MinThickness) * thicknessFactor;
    geomConstraints.hubRatio = NumberOr0(geometry.hubDia);
    int blades = 0;
    const bool bladesParsed = ParseCellInt(geometry.BladeNumber.c_str(), &blades);
    geomConstraints.bladeCount = bladesParsed ? blades : 0;
    geomConstraints.title = geometry.title;
    geomConstraints.activityFactor = NumberOr0(geometry.ActivityFactor);

    // Every rule that fails is named with the field, its value and the rule.
    const Geometric_Constraints& g = geomConstraints;
    const bool diameterUnitKnown = diameterFactor != kUnknownConversion;
    const bool thicknessUnitKnown = thicknessFactor != kUnknownConversion;
    const std::string diameterUnit =
        UnitLabel(DiameterUnits_List, ListSize(DiameterUnits_List), ComboIndex[11]);
    const std::string thicknessUnit =
        UnitLabel(ThicknessUnits_List, ListSize(ThicknessUnits_List), ComboIndex[12]);
    const struct {
        const char* field;
        const ShortField* cell;
        std::string unit;
        bool parsed, ok;
        std::string rule;
    } rules[] = {
        {"tip diameter", &geometry.TipDiameter, diameterUnit, true,
         !diameterUnitKnown || (g.diameter > 0 && g.diameter <= kMaxDiameter),
         "must be > 0 and at most " + NoticeNumber(kMaxDiameter) + " m"},
        {"hub / tip diameter ratio", &geometry.hubDia, "", true,
         g.hubRatio > 0 && g.hubRatio < 0.5f, "must be > 0 and < 0.5"},
        {"number of blades", &geometry.BladeNumber, "", bladesParsed,
         g.bladeCount > 1 && g.bladeCount <= kMaxBlades,
         "must be an integer from 2 to " + std::to_string(kMaxBlades)},
        {"activity factor", &geometry.ActivityFactor, "", true,
         (g.activityFactor > 0 && g.activityFactor <= kMaxActivityFactor) ||
             (takesGeometryActivityFactor && g.activityFactor == 0),
         "must be > 0 and at most " + NoticeNumber(kMaxActivityFactor) +
             (takesGeometryActivityFactor ? ", or 0 for the blade geometry's own" : "")},
        {"minimum blade thickness", &geometry.MinThickness, thicknessUnit, true,
         !thicknessUnitKnown || !diameterUnitKnown ||
             (g.minThickness > 0 &&
              !(g.diameter > 0 && g.minThickness > kMaxThicknessByDiameter * g.diameter)),
         "must be > 0 and at most " + NoticeNumber(kMaxThicknessByDiameter) +
             " of the tip diameter"},
    };
    std::vector<std::string> refusals;
    const std::string set = std::string(basicDataName) + ": ";
    for (const auto& r : rules) {
        float v = 0;
        if (!ParseCellFloat(r.cell->c_str(), &v))
            refusals.push_back(set + r.field + " = '" + r.cell->str() + "' is not a number");
        else if (!r.parsed)
            refusals.push_back(set + r.field + " = " + r.cell->str() + ": " + r.rule);
        else if (!r.ok)
            refusals.push_back(set + r.field + " = " + r.cell->str() + r.unit + ": " + r.rule);
    }
    if (!diameterUnitKnown)
        refusals.push_back(set + "diameter unit = " + std::to_string(ComboIndex[11]) +
                           ": must be a position in its list, 0 to " +
                           std::to_string(ListSize(DiameterUnits_List) - 1));
    if (!thicknessUnitKnown)
        refusals.push_back(set + "thickness unit = " + std::to_string(ComboIndex[12]) +
                           ": must be a position in its list, 0 to " +
                           std::to_string(ListSize(ThicknessUnits_List) - 1));
    if (resolutionIn < 0 || resolutionIn >= kResolutions)
        refusals.push_back(set + "resolution = " + std::to_string(resolutionIn) +
                           ": must be 0 (coarse), 1 (normal) or 2 (fine)");
    if (!geometry.polarPath.empty()) {
        const std::string problem = PolarFileProblem(geometry.polarPath, rootDirectory);
        if (!problem.empty()) refusals.push_back(set + "polar database = " + problem);
    }
    if (refusals.empty()) return 1;

    for (const std::string& refusal : refusals)
        MessageBoxFyi(windowHandle, refusal.c_str(), "Invalid project data", 0, kSource, __LINE__);
    outstr << "WARNING: Problem with basic design data.\n";
    outstr << "geometry.TipDiameter = " << geometry.TipDiameter.c_str() << "\n";
    outstr << "geometry.BladeNumber = " << geometry.BladeNumber.c_str() << "\n";
    outstr << "geometry.ActivityFactor = " << geometry.ActivityFactor.c_str() << "\n";
    outstr << "geometry.MinThickness = " << geometry.MinThickness.c_str() << "\n";
    // The hub ratio is checked too (0 < hub < 0.5); name it as well.
    outstr << "geometry.hubDia = " << geometry.hubDia.c_str() << "\n";
    outstr.flush();
    return 0;
}

int BuildPerformanceFile::Preliminary(const int& resolutionIn) {
    SKARVEL_TRACE_OPERATION("BuildPerformanceFile::Preliminary", "../../design/desutil");
    const int result = InitSkarvel::Preliminary(resolutionIn);
    const TableCell& firstRadius = Propeller_Geom_Buffer[GEOMETRY_RADIUS][0];
    float hub = 0;
    if (!firstRadius.empty() && ParseCellFloat(firstRadius.c_str(), &hub)) {
        geomConstraints.hubRatio = hub;
        if (nGeometryStations > 0 && nGeometryStations <= kMaxStations) {
            geomConstraints.ngauss = get_NGAUSS(hub, GeometryStations, nGeometryStations);
            geomConstraints.num = get_NUM(hub, GeometryStations, resolution, nGeometryStations);
        }
    }
    return result;
}

int BuildPerformanceFile::Geometry() {
    SKARVEL_TRACE_OPERATION("BuildPerformanceFile::Geometry", "../../design/desutil");
    nGeometryStations = 0;
    int rows = 0;
    while (rows < kTableRows && !Propeller_Geom_Buffer[GEOMETRY_RADIUS][rows].empty()) ++rows;
    if (rows == 0) {
        geomConstraints.inflowKind = 0;
        return 0;
    }
    for (int i = 0; i < rows; ++i)
        for (int c = 1; c < GEOMETRY_COLUMNS; ++c)
            if (Propeller_Geom_Buffer[c][i].empty()) return 0;

    static const char* const kColumnNames[GEOMETRY_COLUMNS] = {
        "radius", "chord/D", "camber", "t/c", "twist", "axial inflow velocity"};
    for (int i = 0; i < rows; ++i) {
        float v[GEOMETRY_COLUMNS];
        for (int c = 0; c < GEOMETRY_COLUMNS; ++c) {
            const std::string field =
                "Geometry row " + std::to_string(i + 1) + ": " + kColumnNames[c];
            if (!ReadCellFloat(Propeller_Geom_Buffer[c][i].c_str(), field, windowHandle, &v[c]))
                return 0;
        }
        GeometryStations[i] =
            Propeller_geom{v[GEOMETRY_RADIUS], v[GEOMETRY_CHORD], v[GEOMETRY_CAMBER],
                           v[GEOMETRY_THICKNESS], v[GEOMETRY_TWIST]};
        InflowVelocity[i] =
            Inflow_Velocity{v[GEOMETRY_RADIUS], v[GEOMETRY_AXIAL], tangentialInflow};
        for (const int c : {GEOMETRY_CHORD, GEOMETRY_THICKNESS}) {
            if (v[c] > 0 && v[c] <= 1) continue;
            const std::string message =
                "Geometry row " + std::to_string(i + 1) + ": " + kColumnNames[c] + " = " +
                Propeller_Geom_Buffer[c][i].str() + ": must be > 0 and at most 1";
            MessageBoxFyi(windowHandle, message.c_str(), "Invalid project data", 0, kSource,
                          __LINE__);
            return 0;
        }
        // Camber is a fraction of the chord: a value of 1 or more (3.3,
        // 1e5) or below 0 is no section, whatever the polar database holds.
        if (!(v[GEOMETRY_CAMBER] >= 0 && v[GEOMETRY_CAMBER] < 1)) {
            const std::string message =
                "Geometry row " + std::to_string(i + 1) + ": " + kColumnNames[GEOMETRY_CAMBER] +
                " = " + Propeller_Geom_Buffer[GEOMETRY_CAMBER][i].str() +
                ": must be at least 0 and below 1 (a fraction of the chord)";
            MessageBoxFyi(windowHandle, message.c_str(), "Invalid project data", 0, kSource,
                          __LINE__);
            return 0;
        }
    }
    if (!(GeometryStations[0].radius > 0)) {
        const std::string message =
            "Geometry row 1: radius = " + Propeller_Geom_Buffer[GEOMETRY_RADIUS][0].str() +
            " must be above 0 (it is the hub ratio)";
        MessageBoxFyi(windowHandle, message.c_str(), "Invalid project data", 0, kSource, __LINE__);
        return 0;
    }

    int count = rows;
    const Propeller_geom last = GeometryStations[rows - 1];
    if (last.radius != 1.0f) {
        GeometryStations[count] = Propeller_geom{
            1.0f, kTipChordFactor * last.chordRatio, last.camber, last.thicknessRatio,
            last.twist - kTipWashoutPerRadius * (1 - last.radius)};
        InflowVelocity[count] = InflowVelocity[rows - 1];
        ++count;
    }

    const float hub = GeometryStations[0].radius;
    geomConstraints.hubRatio = hub;
    geomConstraints.ngauss = get_NGAUSS(hub, GeometryStations, count);
    geomConstraints.num = get_NUM(hub, GeometryStations, resolution, count);
    if (geomConstraints.ngauss == 0 || geomConstraints.num == 0) return 0;

    geomConstraints.inflowKind = 0;
    for (int i = 0; i < count; ++i)
        if (InflowVelocity[i].axial != 0) geomConstraints.inflowKind = 1;
    nGeometryStations = count;
    return count;
}
