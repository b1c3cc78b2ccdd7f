// The text backends of the delay tool: the terminal (80 x 25 in colour, raw keys)
// and plain lines (standard input is not a terminal).
#pragma once

#include <memory>

#include "platform/backend.h"

namespace platform {

std::unique_ptr<Backend> makeTerminalBackend();
std::unique_ptr<Backend> makePlainLinesBackend();

}  // namespace platform
