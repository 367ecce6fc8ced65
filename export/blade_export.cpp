#include "export/blade_export.h"

#include "export/blade_sections.h"
#include "export/blade_surface.h"
#include "export/section_file.h"
#include "export/stl_writer.h"

std::string ExportPropeller(const BladeGeometry& geometry, const ExportConventions& conventions,
                            const std::string& title, const ExportPaths& paths,
                            ExportSummary* summary) {
    const std::string problem = ExportInputProblem(geometry, conventions);
    if (!problem.empty()) return problem;
    const std::vector<BladeSection> stations = StationSections(geometry, conventions);
    FileWriteFailure failure;
    if (!WriteSectionFile(paths.sections, title, stations, conventions, &failure))
        return failure.Text();
    const double scale = UnitsPerMetre(conventions.unit);
    const std::string unit = std::string(", ") + LengthUnitSymbol(conventions.unit);
    TriangleMesh blade = BladeSurface(geometry, conventions);
    blade.Scale(scale);
    if (!WriteBinaryStl(paths.blade, blade, title + " - one blade" + unit, &failure))
        return failure.Text();
    TriangleMesh rotor = RotorSurface(geometry, conventions);
    rotor.Scale(scale);
    if (!WriteBinaryStl(paths.rotor, rotor, title + " - rotor" + unit, &failure))
        return failure.Text();
    if (summary != nullptr) {
        summary->sections = stations.size();
        summary->bladeAngle75 = conventions.bladeAngle75.value_or(GeometryTwist75(geometry));
        summary->bladeTriangles = blade.triangles.size();
        summary->rotorTriangles = rotor.triangles.size();
        const RotorLayout layout = RotorLayoutOf(geometry, conventions);
        summary->hubLength = layout.z1 - layout.z0;
    }
    return "";
}
