// Whether a graphics card may draw, on Windows (see display.h).
#include "platform/window/display.h"

namespace platform {

// Windows always draws OpenGL through the display driver.
bool mayHaveGraphicsCard() { return true; }

}  // namespace platform
