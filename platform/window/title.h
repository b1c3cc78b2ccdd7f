// The window's title: the program's own title, then a note in parentheses for
// each thing the player should know of, always in the same order, so that the
// title reads the same whichever came first.
#pragma once

#include <string>
#include <string_view>

namespace platform {

struct TitleNotes {
    bool paused = false;  // the player is away and the game stands still
    bool muted = false;
    // What a network game would say of its connection, before the screenshot's
    // note; empty for none.
    std::string_view network = {};
    // Where the last screenshot went, for a moment after it: "saved rally-0003.png".
    std::string_view screenshot = {};
    // A notice that nothing above says and that has no room in the window
    // (notice.h), for as long as it lasts.
    std::string_view notice = {};
};

// "VantroPong (paused) (muted) (...)": `title`, then the notes that are there.
std::string windowTitle(std::string_view title, const TitleNotes& notes);

}  // namespace platform
