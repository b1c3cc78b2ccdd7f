// pacer's start folder on Windows (see start_folder.h): there is no launcher,
// and Explorer starts a program it is asked to open in the program's own folder.
#include "pacer/start_folder.h"

namespace pacer {

extern const std::string_view kStartFolderHelp =
    "The file is in the current folder; started with a double click, that is the\n"
    "folder that holds pacer.exe.\n";

}  // namespace pacer
