// One way into a program (program_entry.h).
#include "platform/entry/program_entry.h"

#include <cstdio>
#include <new>

#include "platform/headless/headless.h"
#include "platform/system/system.h"

namespace platform {

// Failures to start become one line on standard error: chooseBackend answers BackendUnavailable
// with a null pointer, which its caller must check, and enterProgram answers exhausted memory with
// status 1.
void complain(const ProgramInfo& program, std::string_view what) {
    const std::string_view name = program.name;
    // A string_view need not end in a null character, so each is printed with its length as the
    // precision.
    std::fprintf(stderr, "%.*s: %.*s\n", int(name.size()), name.data(), int(what.size()), what.data());
}

std::string helpAroundStartFolder(std::string_view before, std::string_view startFolder, std::string_view after) {
    return std::string(before) + std::string(startFolder) + std::string(after);
}

std::unique_ptr<Backend> chooseBackend(const ProgramInfo& program, const BackendMaker& makeOwn) {
    try {
        // Inside the try as well, so either maker's BackendUnavailable is reported the same way.
        if (auto backend = makeHeadlessBackendFromEnvironment(program)) return backend;
        return makeOwn();
    } catch (const BackendUnavailable& e) {
        complain(program, e.what());
        return nullptr;
    }
}

int enterProgram(int argc, char** argv, const ProgramInfo& program,
                 const std::function<int(const std::vector<std::string>&)>& run) {
    reachParentConsole();
    try {
        return run(commandLineArguments(argc, argv));
    } catch (const std::bad_alloc&) {
        complain(program, "out of memory");
        return 1;
    }
}

}  // namespace platform
