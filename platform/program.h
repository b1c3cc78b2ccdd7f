// What a program tells the platform about itself at start. The platform holds
// no program's words of its own: messages, file names, titles and folders all
// come from here.
#pragma once

#include <string_view>

namespace platform {

// A square picture: `side` x `side` pixels of four bytes (red, green, blue,
// alpha), row by row. None when `rgba` is null.
struct ProgramIcon {
    int side = 0;
    const unsigned char* rgba = nullptr;
};

struct ProgramInfo {
    std::string_view name = "";     // "rally": the prefix of its messages and of its screenshots' names
    std::string_view summary = "";  // one line
    std::string_view help = "";     // usage text after the summary: keys, files, environment
    // What may follow the name on the usage line.
    std::string_view usage = "[-h | --help | --version]";
    // "VantroPong 3.2": the game it belongs to, in the game's own version, which
    // --version names before the release's.
    std::string_view version = "";
    // "RALLY": the module named in its error reports, and the start of its
    // environment variables' names (RALLY_PACE_LOG).
    std::string_view module = "";
    std::string_view title = "";           // "VantroPong": its window's and page's title
    std::string_view windowClass = "";     // "vantropong": what docks match its window by; none when empty
    std::string_view dataFile = "";        // "delay.txt": the one file it keeps between runs
    std::string_view settingsFolder = "";  // "vantropong": the folder of the host's settings
    std::string_view appDataFolder = "";   // "VantroPong": that folder on Windows, in %APPDATA%
    ProgramIcon icon = {};                 // its window's icon, where the system takes one from the program
};

}  // namespace platform
