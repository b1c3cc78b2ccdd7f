// pacer: asks for a delay count and stores it in "delay.txt".
#pragma once

#include "platform/platform.h"

namespace pacer {

// The whole tool; ends by ProgramEnd.
[[noreturn]] void runPacer(platform::Platform& io);

}  // namespace pacer
