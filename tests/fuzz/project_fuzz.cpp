// Project text through the dispatcher: SET_PROJECT (a project file in the
// scratch directory) and SETUP_PROJECT with the input as the whole project,
// as the front end sends them, then the state and the project data asked
// back and the project closed.
#include <cstdint>
#include <string>

#include "design/skarvel_main.h"
#include "tests/fuzz/fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        DLL_main("68" + fuzz_support::ScratchDir());
        return true;
    }();
    (void)ready;
    DLL_main("51" + fuzz_support::ScratchDir() + "project.prj");
    DLL_main("52" + std::string(reinterpret_cast<const char*>(data), size));
    DLL_main("81");
    DLL_main("80");
    DLL_main("57");
    DLL_main("63");  // keeps the log from growing without end
    return 0;
}
