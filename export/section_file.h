// The section coordinates file for CAD import: comment lines starting with
// "#" state the frame and the order of the points; then one block per
// section, a comment line naming its radius, chord, t/c, camber and blade
// angle followed by one line "x y z" (in the conventions' unit) per point, blocks separated
// by an empty line. Each block runs from the trailing edge along the upper
// side round the leading edge and back along the lower side to the
// trailing edge, which is repeated to close the curve: of its 2N + 1
// points, the first and the last are the trailing edge and point N + 1 is
// the leading edge.
#pragma once

#include <string>
#include <vector>

#include "compute/base/checked_output.h"
#include "export/blade_sections.h"

// Writes the sections `sections` of a blade placed by `conventions`, under
// the title line `title`; answers false when the file could not be written
// completely, with the path and the system's reason in `failure`.
bool WriteSectionFile(const std::string& path, const std::string& title,
                      const std::vector<BladeSection>& sections,
                      const ExportConventions& conventions, FileWriteFailure* failure);
