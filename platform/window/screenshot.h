// Screenshots (F12 in the window): the screen saved as an 8-bit indexed PNG
// whose palette is the VGA palette - the graphics screen 320 x 200 with all 256
// entries, the text screen 640 x 400 in the 8 x 16 font with the first 16. Both
// record the pixel aspect of the 4:3 picture (a pixel 5 wide by 6 high). Each
// shot gets a fresh name and never replaces a file.
#pragma once

#include <optional>
#include <string>

#include "platform/output/picture.h"
#include "platform/screen.h"

namespace platform {

// Pixels per unit across and down in the pHYs chunk: the picture is shown 4:3.
inline constexpr int kShotPixelsPerUnitX = 6;
inline constexpr int kShotPixelsPerUnitY = 5;

// Writes `picture` with the first `picture.paletteSize` VGA colours to `path`,
// which must not exist yet. On failure returns false with `error` set, and leaves
// no file behind.
bool writeIndexedPng(const std::string& path, const IndexedPicture& picture, std::string& error);

// Saves the screen in `directory` as "<prefix>-NNNN.png" with the first free
// number from 0001. Returns the path written, or nothing with `error` set.
std::optional<std::string> saveScreenshot(const Screen& screen, const std::string& directory,
                                          const std::string& prefix, std::string& error);

}  // namespace platform
