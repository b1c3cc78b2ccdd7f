// Drawing on the graphics screen in whole pixel coordinates: the shapes behind
// plotPixel, drawLine, drawBox, fillBox, drawCircle and floodFill. Every shape
// is clipped to the screen here, so callers may pass any coordinates; colours
// are palette indices already checked by the caller. These do not bump the
// screen's version: Platform does that once per operation.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/screen.h"

namespace platform::raster {

void plot(Screen& screen, int x, int y, std::uint8_t colour);
// Both end points included; the same pixels whichever end comes first.
void line(Screen& screen, int x1, int y1, int x2, int y2, std::uint8_t colour);
// The outline and the filled rectangle with corners (x1, y1) and (x2, y2), in
// either order.
void box(Screen& screen, int x1, int y1, int x2, int y2, std::uint8_t colour);
void filledBox(Screen& screen, int x1, int y1, int x2, int y2, std::uint8_t colour);
// An ellipse of horizontal radius `radius` and vertical radius radius x 5/6,
// drawn as a closed 8-connected outline, so a fill that spreads only up, down,
// left and right cannot get through it. Radius 0 is the centre pixel.
void circle(Screen& screen, int cx, int cy, int radius, std::uint8_t colour);

// Fills outwards from a pixel, spreading up, down, left and right, until pixels
// of the border colour or the screen's edge. A start pixel of the border colour,
// or off the screen, fills nothing. Works with spans on an explicit stack and
// marks visited pixels, so memory is bounded by the screen's size whatever the
// picture.
class FloodFiller {
public:
    void fill(Screen& screen, int x, int y, std::uint8_t paint, std::uint8_t border);

private:
    struct Seed {
        int x, y;
    };
    bool visited(int x, int y) const { return marks_[y * kScreenWidth + x] == generation_; }
    void startGeneration();
    void pushRuns(const Screen& screen, int left, int right, int y, std::uint8_t border);

    std::vector<std::uint32_t> marks_;
    std::uint32_t generation_ = 0;
    std::vector<Seed> seeds_;
};

}  // namespace platform::raster
