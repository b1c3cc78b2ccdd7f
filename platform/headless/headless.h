// The headless backend: a key script on a virtual clock, shots and an event log
// (the contract of the headless script mode, documented in docs/headless.md).
#pragma once

#include <memory>

#include "platform/backend.h"

namespace platform {

// The headless backend when HEADLESS_SCRIPT is set, else nullptr. A malformed
// script prints "script line N: <what is wrong>" on standard error and exits
// with status 2 before anything runs.
std::unique_ptr<Backend> makeHeadlessBackendFromEnvironment();

}  // namespace platform
