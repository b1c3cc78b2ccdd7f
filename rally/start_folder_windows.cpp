// rally's start folder on Windows (see start_folder.h): there is no launcher,
// and Explorer starts a program it is asked to open in the program's own folder.
#include "rally/start_folder.h"

namespace rally {

extern const std::string_view kStartFolderHelp =
    "Files are read and screenshots saved in the current folder; started with a\n"
    "double click, that is the folder that holds rally.exe.\n"
    "The settings file is %APPDATA%\\VantroPong\\settings.toml.\n";

}  // namespace rally
