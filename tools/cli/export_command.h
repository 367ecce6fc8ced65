// The options of `skarvel export` and the summary it prints.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "design/blade_export.h"
#include "design/blade_geometry.h"

// Which blade is exported: the best candidate of a design run, or the
// project's blade geometry (analysed at its performance points).
enum class ExportSource { Design, Geometry };

struct ExportRequest {
    ExportSource source = ExportSource::Design;
    ExportConventions conventions;
    std::string outputBase;  // empty: the project path without its extension
};

// Parses the words after the project file; false with the reason in
// `problem` on a wrong or incomplete option.
bool ParseExportOptions(const std::vector<std::string>& words, ExportRequest& request,
                        std::string& problem);

// The three file names: `base` followed by ".sections.txt", ".blade.stl"
// and ".rotor.stl".
ExportPaths ExportPathsFor(const std::string& base);

// The blade exported, its conventions and the files written.
void PrintExportSummary(std::ostream& out, const BladeGeometry& geometry,
                        const ExportRequest& request, const ExportSummary& summary,
                        const ExportPaths& paths);
