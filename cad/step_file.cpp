#include "cad/step_file.h"

#include <APIHeaderSection_MakeHeader.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <STEPControl_Controller.hxx>
#include <STEPControl_Writer.hxx>
#include <Standard_Failure.hxx>
#include <TCollection_HAsciiString.hxx>

#include <cstdio>
#include <exception>
#include <fstream>

#include "cad/blade_solid.h"
#include "export/blade_sections.h"

namespace {

// The unit names the STEP translator knows.
const char* StepUnit(LengthUnit unit) {
    switch (unit) {
        case LengthUnit::Metre:
            return "M";
        case LengthUnit::Inch:
            return "INCH";
        case LengthUnit::Millimetre:
            break;
    }
    return "MM";
}

// Writes `shape` named `name` to `path` in `unit`; the translator takes
// the shape's numbers as that unit and writes them unchanged.
std::string WriteStep(const TopoDS_Shape& shape, const std::string& name, LengthUnit unit,
                      const std::string& path) {
    // The translator's parameters exist once it is initialised.
    STEPControl_Controller::Init();
    Interface_Static::SetCVal("xstep.cascade.unit", StepUnit(unit));
    Interface_Static::SetCVal("write.step.unit", StepUnit(unit));
    Interface_Static::SetCVal("write.step.schema", "AP214IS");
    Interface_Static::SetCVal("write.step.product.name", name.c_str());
    STEPControl_Writer writer;
    if (writer.Transfer(shape, STEPControl_AsIs) != IFSelect_RetDone)
        return "the STEP translator does not take the solid for " + path;
    APIHeaderSection_MakeHeader header(writer.Model());
    header.SetName(new TCollection_HAsciiString(name.c_str()));
    header.SetOriginatingSystem(new TCollection_HAsciiString("skarvel"));
    if (writer.Write(path.c_str()) != IFSelect_RetDone || !std::ifstream(path))
        return "Could not write the file \"" + path + "\"";
    return "";
}

// Builds one solid, checks it and writes it.
template <typename Build>
std::string MakeAndWrite(Build build, int solids, const std::string& what, const std::string& name,
                         LengthUnit unit, const std::string& path, double* volume) {
    const TopoDS_Shape shape = build();
    const std::string problem = SolidProblem(shape, solids);
    if (!problem.empty()) return "the " + what + " solid is not sound: " + problem;
    *volume = SolidVolume(shape);
    return WriteStep(shape, name, unit, path);
}

}  // namespace

std::string WriteStepSolids(const BladeGeometry& geometry, const ExportConventions& conventions,
                            const std::string& title, const StepPaths& paths,
                            StepSummary* summary) {
    const std::string problem = ExportInputProblem(geometry, conventions);
    if (!problem.empty()) return problem;
    // The translator reports progress on the default messenger; the
    // driver's output is its own.
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));
    StepSummary local;
    try {
        std::string failure =
            MakeAndWrite([&] { return BladeSolid(geometry, conventions); }, 1, "blade",
                         title + " - one blade", conventions.unit, paths.blade, &local.bladeVolume);
        if (failure.empty())
            failure = MakeAndWrite([&] { return RotorSolid(geometry, conventions); },
                                   geometry.hubRatio > 0 ? 1 : 0, "rotor", title + " - rotor",
                                   conventions.unit, paths.rotor, &local.rotorVolume);
        if (!failure.empty()) return failure;
    } catch (const Standard_Failure& failure) {
        return std::string("the solid cannot be built: ") + failure.GetMessageString();
    } catch (const std::exception& failure) {
        return std::string("the solid cannot be built: ") + failure.what();
    }
    if (summary != nullptr) *summary = local;
    return "";
}
