// Command strings through the dispatcher: the input is a sequence of
// commands separated by NUL characters (a command, like the C string it
// arrives as, holds none), run after TERMINATE so that every input
// starts from a fresh host. Arguments naming a directory or a project file
// are kept inside the scratch directory.
#include <cstdint>
#include <string>

#include "design/skarvel_main.h"
#include "tests/fuzz/fuzz_scratch.h"

namespace {

// `argument` as a name inside the scratch directory: separators and dots
// become underscores, so it can neither climb out nor name a device.
std::string InsideScratch(const std::string& argument) {
    std::string name = argument;
    for (char& c : name)
        if (c == '/' || c == '\\' || c == '.' || c == '\0') c = '_';
    return fuzz_support::ScratchDir() + name;
}

void Run(const std::string& command) {
    const std::string head = command.substr(0, 2);
    if (head == "68" || head == "51")
        DLL_main(head + InsideScratch(command.substr(head.size())) + (head == "51" ? ".prj" : ""));
    else
        DLL_main(command);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    DLL_main("50");
    DLL_main("68" + fuzz_support::ScratchDir());
    std::size_t from = 0;
    while (from <= input.size()) {
        std::size_t end = input.find('\0', from);
        if (end == std::string::npos) end = input.size();
        Run(input.substr(from, end - from));
        from = end + 1;
    }
    DLL_main("63");
    return 0;
}
