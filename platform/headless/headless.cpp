// Choosing the headless mode from the environment. Its setup failures end the
// program with status 2 before anything runs, so a test sees a broken script
// at once instead of a run that does something else.
#include "platform/headless/headless.h"

#include <cstdio>
#include <cstdlib>

#include "platform/headless/ending_signals.h"
#include "platform/headless/headless_backend.h"
#include "platform/system/system.h"

namespace platform {

std::unique_ptr<Backend> makeHeadlessBackendFromEnvironment(const ProgramInfo& program) {
    const char* script = environmentValue("HEADLESS_SCRIPT");
    if (!script) return nullptr;
    auto setup = headless::loadSetup(script, environmentValue("HEADLESS_OUT"), environmentValue("HEADLESS_CLOCK"));
    if (auto* problem = std::get_if<std::string>(&setup)) {
        std::fprintf(stderr, "%s\n", problem->c_str());
        std::exit(2);
    }
    auto& ready = std::get<headless::Setup>(setup);
    if (!program.dataFile.empty()) ready.settings.keptFile = pathOfNarrowName(std::string(program.dataFile));
    try {
        auto backend = std::make_unique<headless::HeadlessBackend>(std::move(ready.events), std::move(ready.settings));
        headless::removeTemporariesOnEndingSignals();
        return backend;
    } catch (const BackendUnavailable& e) {
        std::fprintf(stderr, "%s\n", e.what());
        std::exit(2);
    }
}

}  // namespace platform
