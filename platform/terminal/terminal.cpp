// Placeholder: the text backends are being written.
#include "platform/terminal/terminal.h"

namespace platform {
std::unique_ptr<Backend> makeTerminalBackend() { throw BackendUnavailable("no terminal backend yet"); }
std::unique_ptr<Backend> makePlainLinesBackend() { throw BackendUnavailable("no plain-lines backend yet"); }
}  // namespace platform
