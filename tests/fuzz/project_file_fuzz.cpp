// Project files as the driver reads them: the input as a TOML project file
// and as a project text. A TOML file read without a fault must give a
// project text that reads back, and a TOML file again that reads back
// without a fault (unless it holds an electric drive, which the project
// text does not carry: its performance section may then have no points).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/project_text.h"
#include "cli/project_toml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    ProjectValues values, again;
    ProjectFileOptions options;
    std::vector<ProjectFault> faults;
    std::string problem;
    if (ReadTomlProject(input, "fuzz.toml", values, options, faults)) {
        if (!ReadProjectText(WriteProjectText(values), again, problem)) std::abort();
        const bool drive = options.drive;
        if (!ReadTomlProject(WriteTomlProject(values), "again.toml", again, options, faults) &&
            !drive)
            std::abort();
    }
    for (const ProjectFault& f : faults) (void)FaultText("fuzz.toml", f);
    if (ReadProjectText(input, values, problem))
        ReadTomlProject(WriteTomlProject(values), "converted.toml", again, options, faults);
    return 0;
}
