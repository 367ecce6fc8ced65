// The entry of the STEP writer's module (see step_file.h).
#include "cad/step_file.h"

extern "C" __attribute__((visibility("default"))) StepSolidsWriter skarvel_step_solids_writer() {
    return &WriteStepSolids;
}
