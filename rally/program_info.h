// What rally tells the platform about itself; main() adds its command line's
// texts.
#pragma once

#include "platform/program.h"

namespace rally {

// The icon of the desktop entries, at the size window managers mostly show.
inline constexpr unsigned char kIconPixels[] = {
#include "rally/icon_pixels.inc"
};
inline constexpr int kIconSide = 64;
static_assert(sizeof kIconPixels == kIconSide * kIconSide * 4);

inline constexpr platform::ProgramInfo kProgramInfo{
    .name = "rally",
    .version = "VantroPong 3.2",
    .module = "RALLY",
    .title = "VantroPong",
    .windowClass = "vantropong",
    .dataFile = "delay.txt",
    .settingsFolder = "vantropong",
    .appDataFolder = "VantroPong",
    .icon = {kIconSide, kIconPixels},
};

}  // namespace rally
