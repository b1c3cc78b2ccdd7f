// Placeholder: the window backend is being written.
#include "platform/window/window.h"

namespace platform {
std::unique_ptr<Backend> makeWindowBackend() { throw BackendUnavailable("no window backend yet"); }
}  // namespace platform
