// What pacer tells the platform about itself; main() adds its command line's
// texts.
#pragma once

#include "platform/program.h"

namespace pacer {

inline constexpr platform::ProgramInfo kProgramInfo{
    .name = "pacer",
    .version = "VantroPong 3.2",
    .module = "PACER",
    .title = "VantroPong: pacer",
    .dataFile = "delay.txt",
    .settingsFolder = "vantropong",
};

}  // namespace pacer
