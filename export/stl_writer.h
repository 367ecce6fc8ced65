// Binary STL: an 80-byte header, the number of triangles, then per
// triangle its unit normal and three corners as little-endian 32-bit floats
// and a zero 16-bit attribute word.
#pragma once

#include <string>

#include "compute/base/checked_output.h"
#include "export/triangle_mesh.h"

// Writes `mesh` to `path` with `header` (cut to 80 bytes, padded with
// blanks); answers false when the file could not be written completely,
// with the path and the system's reason in `failure`.
bool WriteBinaryStl(const std::string& path, const TriangleMesh& mesh, const std::string& header,
                    FileWriteFailure* failure);
