// The headless backend: a key script on a virtual clock, shots and an event log
// (the contract of the headless script mode, documented in docs/headless.md).
#pragma once

#include <memory>

#include "platform/backend.h"
#include "platform/program.h"

namespace platform {

// The headless backend when HEADLESS_SCRIPT is set, else nullptr. A malformed
// script prints "script line N: <what is wrong>" on standard error and exits
// with status 2 before anything runs. `program` names the data file that the
// run's outputs must leave alone.
std::unique_ptr<Backend> makeHeadlessBackendFromEnvironment(const ProgramInfo& program);

}  // namespace platform
