// pacer: asks for a delay count and stores it in "delay.txt".
#pragma once

#include "pacer/delay_rule.h"
#include "platform/services/platform.h"

namespace pacer {

// The whole tool; ends by ProgramEnd.
[[noreturn]] void runPacer(platform::Platform& io);

// Whether this run replaced the delay file.
bool delayFileWritten();

}  // namespace pacer
