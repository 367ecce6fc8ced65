// Engine input decks through Proprun, with the default polar database, so
// that decks that read well go on into the design and analysis methods.
// The tables stay loaded from one input to the next, as between the runs
// of one session.
#include <cstdint>
#include <string>

#include "compute/driver/proprun.h"
#include "tests/fuzz/fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = fuzz_support::ScratchDir();
    static const std::string control = [&dir] {
        const std::string path = dir + "proprun.ini";
        fuzz_support::WriteFile(path, "1\n" + dir + "case.in\n" + dir + "case.out\n" +
                                          SKARVEL_SOURCE_DIR
                                          "/tests/fuzz/corpus/polar/small_grid.bin\n" +
                                          dir + "ERROR.OUT\n" + dir + "\n");
        return path;
    }();
    fuzz_support::WriteFile(dir + "case.in", data, size);
    Proprun(control.c_str());
    return 0;
}
