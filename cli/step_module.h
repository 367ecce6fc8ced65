// The STEP writer of the export, loaded from its module on first use, so
// that the driver's other commands never load the solid modeller.
#pragma once

#include <string>

#include "cad/step_file.h"

// WriteStepSolids through the module libskarvel_step.so in the directory of
// the code that holds DLL_main (the library libskarvel_srv_linux.so, or the
// driver, which links the library's code in) or in ../lib from it; the module is loaded on the
// first call and stays loaded. Answers as WriteStepSolids does, or why the module could not be
// loaded (nothing is written then).
std::string WriteStepSolidsFromModule(const BladeGeometry& geometry,
                                      const ExportConventions& conventions,
                                      const std::string& title, const StepPaths& paths,
                                      StepSummary* summary);
