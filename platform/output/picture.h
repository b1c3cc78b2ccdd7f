// The picture's geometry and the screen as an image: where the 4:3 picture sits
// in a window of any size, how it is scaled so that pixels stay sharp and even,
// and the screen turned into palette indices (the graphics screen as it is, the
// text screen drawn in the 8 x 16 text font). Pure functions, shared by the
// window's presenter and screenshots and by the browser backend.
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

// The two-step scaling done at once on the processor, for renderers that draw
// without a graphics card: `picture` enlarged by whole factors to
// `intermediate` (nearest neighbour), then scaled linearly to `target`, as
// 0xAARRGGBB pixels through `colours`, into `out` (target.width x target.height,
// row by row). Each output row is a blend of at most two enlarged source rows,
// so most rows are copies.
void scalePicture(const IndexedPicture& picture, const std::uint32_t* colours, Size intermediate, Size target,
                  std::vector<std::uint32_t>& out);

// scalePicture for a picture that changes a little at a time (a match moves a
// ball and two paddles): it keeps the last result and remakes only the output
// rows that the changed source rows reach.
class PictureScaler {
public:
    struct Rows {
        int first = 0, count = 0;  // the output rows that changed; count 0: none
    };
    Rows update(const IndexedPicture& picture, const std::uint32_t* colours, Size intermediate, Size target);
    const std::vector<std::uint32_t>& pixels() const { return out_; }

private:
    std::vector<std::uint8_t> lastIndices_;
    Size lastSource_, lastIntermediate_, lastTarget_;
    const std::uint32_t* lastColours_ = nullptr;
    std::vector<std::uint32_t> out_;
};

}  // namespace platform
