// What rally tells the platform about itself; main() adds its command line's
// texts.
#pragma once

#include "platform/program.h"

namespace rally {

inline constexpr platform::ProgramInfo kProgramInfo{
    .name = "rally",
    .version = "VantroPong 3.2",
    .module = "RALLY",
    .title = "VantroPong",
    .windowClass = "vantropong",
    .dataFile = "delay.txt",
    .settingsFolder = "vantropong",
    .appDataFolder = "VantroPong",
};

}  // namespace rally
