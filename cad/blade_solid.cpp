#include "cad/blade_solid.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <Geom_BSplineCurve.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include <cmath>

#include "export/blade_sections.h"
#include "export/blade_surface.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Distance below which interpolated points count as equal (the unit's).
constexpr double kPointTolerance = 1e-9;

// The closed wire of one section: a non-periodic B-spline through the
// outline from the trailing edge round the leading edge back to the
// trailing edge, where it closes with a corner. Every section takes the
// same parameters (the point index), so all section curves share one knot
// vector and the loft needs no knot insertion; the outline's cosine
// spacing makes the index a smooth parameter round the leading edge.
TopoDS_Wire SectionWire(const BladeSection& section, const ExportConventions& conventions) {
    const std::vector<Vec3> outline = PlacedOutline(section, conventions);
    const double scale = UnitsPerMetre(conventions.unit);
    const int n = static_cast<int>(outline.size());
    Handle(TColgp_HArray1OfPnt) points = new TColgp_HArray1OfPnt(1, n + 1);
    Handle(TColStd_HArray1OfReal) parameters = new TColStd_HArray1OfReal(1, n + 1);
    for (int i = 0; i <= n; ++i) {
        const Vec3& p = outline[i % n];
        points->SetValue(i + 1, gp_Pnt(p.x * scale, p.y * scale, p.z * scale));
        parameters->SetValue(i + 1, static_cast<double>(i) / n);
    }
    GeomAPI_Interpolate interpolation(points, parameters, Standard_False, kPointTolerance);
    interpolation.Perform();
    if (!interpolation.IsDone()) throw Standard_Failure("a section curve cannot be interpolated");
    const TopoDS_Edge edge = BRepBuilderAPI_MakeEdge(interpolation.Curve());
    return BRepBuilderAPI_MakeWire(edge);
}

TopoDS_Shape TurnedAboutZ(const TopoDS_Shape& shape, double angle) {
    gp_Trsf turn;
    turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), angle);
    return BRepBuilderAPI_Transform(shape, turn, Standard_True);
}

// The hub from z0 to z1 with its bore, in the unit of `scale`.
TopoDS_Shape HubSolid(const RotorLayout& layout, double scale) {
    const gp_Ax2 axis(gp_Pnt(0, 0, layout.z0 * scale), gp_Dir(0, 0, 1));
    const double length = (layout.z1 - layout.z0) * scale;
    TopoDS_Shape hub = BRepPrimAPI_MakeCylinder(axis, layout.hubRadius * scale, length);
    if (layout.boreRadius > 0) {
        // The bore reaches beyond both ends so that the cut leaves no skin.
        const gp_Ax2 boreAxis(gp_Pnt(0, 0, layout.z0 * scale - length), gp_Dir(0, 0, 1));
        BRepAlgoAPI_Cut cut(
            hub, BRepPrimAPI_MakeCylinder(boreAxis, layout.boreRadius * scale, 3 * length));
        if (!cut.IsDone()) throw Standard_Failure("the hub's bore cannot be cut");
        hub = cut.Shape();
    }
    return hub;
}

}  // namespace

TopoDS_Shape BladeSolid(const BladeGeometry& geometry, const ExportConventions& conventions,
                        double rootRadius) {
    std::vector<BladeSection> sections = RefinedSections(StationSections(geometry, conventions),
                                                         kLoftRadialStep * geometry.diameter / 2);
    if (rootRadius > 0 && rootRadius < sections.front().radius) {
        BladeSection root = sections.front();
        root.radius = rootRadius;
        sections.insert(sections.begin(), root);
    }
    BRepOffsetAPI_ThruSections loft(Standard_True, Standard_False);
    for (const BladeSection& s : sections) loft.AddWire(SectionWire(s, conventions));
    loft.CheckCompatibility(Standard_False);
    loft.Build();
    if (!loft.IsDone()) throw Standard_Failure("the sections cannot be lofted into a solid");
    return loft.Shape();
}

TopoDS_Shape RotorSolid(const BladeGeometry& geometry, const ExportConventions& conventions) {
    const RotorLayout layout = RotorLayoutOf(geometry, conventions);
    const TopoDS_Shape blade = BladeSolid(geometry, conventions, layout.rootRadius);
    TopTools_ListOfShape blades;
    for (int k = 0; k < geometry.bladeCount; ++k)
        blades.Append(TurnedAboutZ(blade, 2 * kPi * k / geometry.bladeCount));
    if (layout.hubRadius <= 0) {
        TopoDS_Compound side;
        BRep_Builder builder;
        builder.MakeCompound(side);
        for (const TopoDS_Shape& b : blades) builder.Add(side, b);
        return side;
    }
    TopTools_ListOfShape hub;
    hub.Append(HubSolid(layout, UnitsPerMetre(conventions.unit)));
    BRepAlgoAPI_Fuse fuse;
    fuse.SetArguments(hub);
    fuse.SetTools(blades);
    fuse.Build();
    if (!fuse.IsDone()) throw Standard_Failure("the blades cannot be fused with the hub");
    // The fusion splits faces where the parts meet; merging the pieces of
    // one surface gives CAD programs the faces a designer would draw.
    ShapeUpgrade_UnifySameDomain unify(fuse.Shape());
    unify.Build();
    return unify.Shape();
}

std::string SolidProblem(const TopoDS_Shape& shape, int solids) {
    if (shape.IsNull()) return "no shape";
    if (!BRepCheck_Analyzer(shape).IsValid()) return "the shape checker finds it invalid";
    int found = 0;
    for (TopExp_Explorer e(shape, TopAbs_SOLID); e.More(); e.Next()) ++found;
    if (found == 0 || (solids > 0 && found != solids))
        return "it holds " + std::to_string(found) + " solids, not " +
               (solids > 0 ? std::to_string(solids) : std::string("any"));
    TopTools_IndexedDataMapOfShapeListOfShape facesOfEdges;
    TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, facesOfEdges);
    for (int i = 1; i <= facesOfEdges.Extent(); ++i) {
        const TopoDS_Edge& edge = TopoDS::Edge(facesOfEdges.FindKey(i));
        if (BRep_Tool::Degenerated(edge)) continue;
        // A seam edge appears once in its face's list but bounds it twice.
        const TopTools_ListOfShape& faces = facesOfEdges.FindFromIndex(i);
        const bool seam =
            faces.Extent() == 1 && BRep_Tool::IsClosed(edge, TopoDS::Face(faces.First()));
        if (faces.Extent() != 2 && !seam)
            return "it is not closed: an edge bounds " + std::to_string(faces.Extent()) + " faces";
    }
    return "";
}

double SolidVolume(const TopoDS_Shape& shape) {
    GProp_GProps properties;
    BRepGProp::VolumeProperties(shape, properties);
    return properties.Mass();
}
