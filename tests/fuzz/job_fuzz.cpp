// Whole jobs as a user runs them: the input is a project file (TOML, or a
// project text when it reads as one), read by the driver's readers, set up
// through the command protocol, then the performance run and the maps it
// holds, each read back from its result page and written as CSV and JSON.
// The grid is kept small so that one input runs in well under a second: at
// most three operating points, maps of at most three advance ratios by
// three loads, the coarse resolution. Whatever the input, nothing may
// crash, and a job the library answers as done must leave a page that
// reads back.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/job_results.h"
#include "cli/project_text.h"
#include "cli/project_toml.h"
#include "cli/result_files.h"
#include "cli/session.h"
#include "tests/fuzz/fuzz_scratch.h"

namespace {

// A count word of the project text (a map's advance ratios or loads) no
// larger than `most`.
void Cap(std::string& count, long most) {
    char* end = nullptr;
    const long n = std::strtol(count.c_str(), &end, 10);
    if (end != count.c_str() && n > most) count = std::to_string(most);
}

// The grid made small, and a relative polar database taken from the
// source tree (the driver runs from the installation root; the target runs
// in its scratch directory).
void Shrink(ProjectValues& v) {
    for (BasicDataValues* basic : {&v.design, &v.performance}) {
        basic->resolution = "0";
        if (!basic->polarDatabase.empty() && basic->polarDatabase[0] != '/')
            basic->polarDatabase = std::string(SKARVEL_SOURCE_DIR) + "/" + basic->polarDatabase;
    }
    for (PointTableValues* table : {&v.performanceStandard, &v.performanceGas})
        if (table->rows.size() > 3) {
            table->rows.resize(3);
            if (table->names.size() > 3) table->names.resize(3);
        }
    for (MapValues& map : v.maps) {
        Cap(map.words[3], 3);
        Cap(map.words[6], 3);
    }
}

// Runs job `number` and, when the library answers it as done, reads the
// page `page` back and writes its result files.
void RunJob(Session& session, int number, const char* job, const std::string& page) {
    if (session.Send(number).code != number) return;
    JobResult result;
    std::string problem;
    if (!ReadJobResult(job, page, result, problem)) std::abort();
    WriteResultFiles(result, ResultFilePathsFor(page), problem);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    ProjectValues values;
    ProjectFileOptions options;
    std::vector<ProjectFault> faults;
    std::string problem;
    if (!ReadTomlProject(input, "fuzz.toml", values, options, faults) &&
        !ReadProjectText(input, values, problem))
        return 0;
    Shrink(values);
    const std::string base = fuzz_support::ScratchDir() + "job";
    Session session(SKARVEL_SOURCE_DIR);
    if (session.SetUpText(base + ".prj", WriteProjectText(values), problem)) {
        if (!values.performanceStandard.rows.empty() || !values.performanceGas.rows.empty())
            RunJob(session, 56, "performance", base + ".per.html");
        if (values.maps[kConstantRpmMap].given) RunJob(session, 54, "map", base + ".map");
        if (values.maps[kConstantSpeedMap].given) RunJob(session, 55, "map", base + ".map");
    }
    session.Send(50);
    session.Send(63);  // keeps the log from growing without end
    return 0;
}
