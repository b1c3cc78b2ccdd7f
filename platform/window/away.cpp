// The window's title (see away.h).
#include "platform/window/away.h"

namespace platform {

std::string windowTitle(std::string_view title, bool paused, bool muted) {
    std::string shown(title);
    if (paused) shown += " (paused)";
    if (muted) shown += " (muted)";
    return shown;
}

}  // namespace platform
