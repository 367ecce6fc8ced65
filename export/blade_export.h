// Export of a blade for CAD and 3-D printing: the section coordinates at
// the geometry's stations, and closed triangulated surfaces of one blade
// and of the rotor as binary STL, all in the conventions' length unit.
#pragma once

#include <cstddef>
#include <string>

#include "export/blade_geometry.h"

struct ExportPaths {
    std::string sections;  // section coordinates (export/section_file.h)
    std::string blade;     // STL of the first blade
    std::string rotor;     // STL of all blades on the hub cylinder
};

struct ExportSummary {
    std::size_t sections = 0;  // in the section file
    double bladeAngle75 = 0;   // deg
    std::size_t bladeTriangles = 0;
    std::size_t rotorTriangles = 0;
    double hubLength = 0;  // m
};

// Writes the three files of `paths` for `geometry` placed by
// `conventions`; `title` heads the section file and the STL headers.
// Answers an empty text on success, else why nothing or not everything was
// written (an input problem, or a file that could not be written
// completely, with the system's reason).
std::string ExportPropeller(const BladeGeometry& geometry, const ExportConventions& conventions,
                            const std::string& title, const ExportPaths& paths,
                            ExportSummary* summary);
