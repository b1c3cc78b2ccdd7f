// pacer's start folder on POSIX systems (see start_folder.h): the desktop
// entry starts it through the launcher, in the player's own data folder.
#include "pacer/start_folder.h"

namespace pacer {

extern const std::string_view kStartFolderHelp =
    "The file is in the current folder; started from the desktop menu, that is\n"
    "~/.local/share/vantropong (or $XDG_DATA_HOME/vantropong).\n";

}  // namespace pacer
