// Placeholder: the headless backend is being written.
#include "platform/headless/headless.h"

namespace platform {
std::unique_ptr<Backend> makeHeadlessBackendFromEnvironment() { return nullptr; }
}  // namespace platform
