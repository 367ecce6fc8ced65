#include "compute/base/engine_state.h"

thread_local std::ifstream INI_FILE;
thread_local std::ifstream INPUT_FILE;
thread_local CheckedOutputFile OUTPUT_FILE;
thread_local CheckedOutputFile ERROR_FILE;
thread_local std::string root_directory;
thread_local bool isStandardAtmosphere = false;
thread_local int except_ = 0;
thread_local int point_number = 0;
thread_local bool loadPolarDatabase = true;
thread_local std::shared_ptr<float[]> polar;
thread_local std::size_t polar_size = 0;
thread_local Get_Design_CLCD* Get_CLCD = nullptr;

thread_local S123 s123_{};
thread_local Geom geom_{};
thread_local Gauss gauss_{};
thread_local Gopt1 gopt1_{};
thread_local Gopt2 gopt2_{};
thread_local Drag drag_{};
thread_local Behind behind_{};
thread_local Gspec gspec_{};
thread_local Shape shape_{};
thread_local Amxum amxum_{};
thread_local SingleRead singleread_{};
