#include "cli/step_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <mutex>

#include "design/skarvel_main.h"

namespace {

// The module's path: beside the object that holds DLL_main (the build
// directory, where both the shared library and the driver are, or lib/ of
// an installation root), else in ../lib from it (the driver of an
// installation root, in bin/, holds DLL_main itself).
std::string ModulePath() {
    Dl_info info{};
    const auto entry = reinterpret_cast<const void*>(&DLL_main);
    std::string holder = dladdr(entry, &info) != 0 && info.dli_fname != nullptr
                             ? std::string(info.dli_fname)
                             : std::string();
    const auto slash = holder.rfind('/');
    const std::string directory =
        slash == std::string::npos ? std::string() : holder.substr(0, slash + 1);
    const std::string beside = directory + kStepModuleName;
    const std::string installed = directory + "../lib/" + kStepModuleName;
    return access(beside.c_str(), F_OK) != 0 && access(installed.c_str(), F_OK) == 0 ? installed
                                                                                     : beside;
}

// The writer, or null with the loader's reason in *problem.
StepSolidsWriter LoadWriter(std::string* problem) {
    static std::mutex loading;
    static StepSolidsWriter writer = nullptr;
    static std::string failure;
    std::lock_guard<std::mutex> lock(loading);
    if (writer != nullptr || !failure.empty()) {
        *problem = failure;
        return writer;
    }
    const std::string path = ModulePath();
    // Kept loaded: the solid modeller does not support being unloaded.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto* answer = module != nullptr
                       ? reinterpret_cast<StepSolidsWriter (*)()>(dlsym(module, kStepWriterSymbol))
                       : nullptr;
    if (answer != nullptr) writer = answer();
    if (writer == nullptr) {
        const char* reason = dlerror();
        failure = "the STEP writer module " + path + " could not be loaded" +
                  (reason != nullptr ? std::string(": ") + reason : std::string());
    }
    *problem = failure;
    return writer;
}

}  // namespace

std::string WriteStepSolidsFromModule(const BladeGeometry& geometry,
                                      const ExportConventions& conventions,
                                      const std::string& title, const StepPaths& paths,
                                      StepSummary* summary) {
    std::string problem;
    const StepSolidsWriter writer = LoadWriter(&problem);
    if (writer == nullptr) return problem;
    return writer(geometry, conventions, title, paths, summary);
}
