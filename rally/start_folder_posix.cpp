// rally's start folder on POSIX systems (see start_folder.h): the desktop
// entries start it through the launcher, in the player's own data folder.
#include "rally/start_folder.h"

namespace rally {

extern const std::string_view kStartFolderHelp =
    "Files are read and screenshots saved in the current folder; started from the\n"
    "desktop menu, files are read in ~/.local/share/vantropong (or\n"
    "$XDG_DATA_HOME/vantropong) and screenshots saved in the pictures folder, under\n"
    "VantroPong (~/Pictures/VantroPong, or where xdg-user-dir PICTURES says).\n"
    "The settings file is ~/.config/vantropong/settings.toml (or\n"
    "$XDG_CONFIG_HOME/vantropong/settings.toml).\n";

}  // namespace rally
