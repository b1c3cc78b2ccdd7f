// rally's start folder on POSIX systems (see start_folder.h): the desktop
// entries start it through the launcher, in the player's own data folder.
#include "rally/start_folder.h"

namespace rally {

extern const std::string_view kStartFolderHelp =
    "Files are read and screenshots saved in the current folder; started from the\n"
    "desktop menu, that is ~/.local/share/vantropong (or $XDG_DATA_HOME/vantropong).\n";

}  // namespace rally
