// The window's title (see away.h).
#include "platform/window/away.h"

namespace platform {

std::string windowTitle(bool paused, bool muted) {
    std::string title = "VantroPong";
    if (paused) title += " (paused)";
    if (muted) title += " (muted)";
    return title;
}

}  // namespace platform
