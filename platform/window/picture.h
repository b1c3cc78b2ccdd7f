// The window's picture geometry and the screen as an image: where the 4:3 picture
// sits in a window of any size, how it is scaled so that pixels stay sharp and
// even, and the screen turned into palette indices (the graphics screen as it is,
// the text screen drawn in the 8 x 16 text font). Pure functions, shared by the
// presenter and the screenshots.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/screen.h"

namespace platform {

// The text screen drawn as a picture: 80 x 25 cells of 8 x 16 pixels.
inline constexpr int kTextPictureWidth = kTextColumns * 8;
inline constexpr int kTextPictureHeight = kTextRows * 16;
// Window size when the desktop's size is unknown.
inline constexpr int kFallbackWindowWidth = 960;
inline constexpr int kFallbackWindowHeight = 720;

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};

// The largest 4:3 window within about three quarters of the desktop; 960 x 720
// when the desktop's size is unknown (zero or negative).
Size initialWindowSize(Size desktop);

// The largest 4:3 rectangle centred in `area`, the rest left as black bars.
Rect letterbox(Size area);

// The intermediate picture of the two-step scaling: the source enlarged by whole
// factors (nearest neighbour) to at least the final size on each axis, so that
// the final linear step only ever shrinks and every source pixel keeps the same
// width give or take one output pixel.
Size sharpIntermediateSize(Size source, Size target);

// The screen as an image of palette indices, row by row.
struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indices;
    int paletteSize = 256;  // the text screen uses the first 16 entries only
};
IndexedPicture screenPicture(const Screen& screen);

}  // namespace platform
