// The options of `skarvel export` and the summary it prints.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cad/step_file.h"
#include "design/results/result_rows.h"
#include "export/blade_export.h"
#include "export/blade_geometry.h"

// Which blade is exported: the best candidate of a design run, or the
// project's blade geometry (analysed at its performance points).
enum class ExportSource { Design, Geometry };

struct ExportRequest {
    ExportSource source = ExportSource::Design;
    ExportConventions conventions;  // lengths in metres
    std::string outputBase;         // empty: the project path without its extension
    // The operating point (from 1, in the result page's order) whose blade
    // angle the blade takes; unset: design point 1 of a design, the
    // geometry's own angle of a given blade.
    std::optional<int> point;
    // How the blade angle was chosen, for the summary (set by
    // ChooseBladeAngle).
    std::string bladeAngleOrigin;
    // --activity-factor geometry: the given blade's own activity factor,
    // its chords exported (and analysed) as given, not scaled to the
    // project's factor (with --from geometry only).
    bool geometryActivityFactor = false;
};

// Parses the words after the project file; false with the reason in
// `problem` on a wrong or incomplete option. The hub's bore and length are
// read in the unit of --units and kept in metres.
bool ParseExportOptions(const std::vector<std::string>& words, ExportRequest& request,
                        std::string& problem);

// Sets the blade angle at 0.75 R from `rows`, the summary rows of the
// result page of the blade (one per design or operating point), unless
// --blade-angle gave one: the angle of the point asked for, by default
// design point 1 of a design. False with the reason in `problem` when the
// point is not on the page.
bool ChooseBladeAngle(const std::vector<ResultRow>& rows, ExportRequest& request,
                      std::string& problem);

// The file names: `base` followed by ".sections.txt", ".blade.stl" and
// ".rotor.stl", and the STEP files ".blade.step" and ".rotor.step".
ExportPaths ExportPathsFor(const std::string& base);
StepPaths StepPathsFor(const std::string& base);

// The blade exported, its conventions and the files written.
void PrintExportSummary(std::ostream& out, const BladeGeometry& geometry,
                        const ExportRequest& request, const ExportSummary& summary,
                        const ExportPaths& paths, const StepSummary& stepSummary,
                        const StepPaths& stepPaths);
