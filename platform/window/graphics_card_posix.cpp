// Whether a graphics card may draw, on POSIX systems (see display.h).
#include "platform/window/display.h"

#include <filesystem>
#include <system_error>

namespace platform {

// A render node is what a graphics card offers to programs that only draw.
bool mayHaveGraphicsCard() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ignored))
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    return false;
}

}  // namespace platform
