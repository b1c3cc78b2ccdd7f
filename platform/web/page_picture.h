// The picture as the page is handed it: RGBA, four bytes a pixel, of which only
// the parts that changed since the last picture are remade and sent - a match
// moves a ball and two paddles, and each pixel less is work the browser saves
// at every frame (its copy into the canvas and its enlargement). Pure: the
// caller makes the picture and hands it over.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/screen.h"
#include "platform/output/picture.h"

namespace platform::web {

// A rectangle of the picture, in pixels.
struct Area {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Area&) const = default;
};

// Where `now` differs from `before`: each run of changed rows, across from the
// first column that changed in any of its rows to the last; the whole picture
// when the size differs. A ball and the paddles far from it in a match are a
// few small areas, where the rows from the first changed to the last were a
// quarter of the picture.
std::vector<Area> changedAreas(const IndexedPicture& before, const IndexedPicture& now);

class PagePicture {
public:
    // `picture` is the one shown from now on: returns the areas that differ
    // from the last one, which rgba() then holds through `palette` (the rest as
    // it was).
    std::vector<Area> show(IndexedPicture picture, const std::array<Rgb, 256>& palette);
    const IndexedPicture& picture() const { return picture_; }
    const std::vector<std::uint8_t>& rgba() const { return rgba_; }

private:
    IndexedPicture picture_;
    std::vector<std::uint8_t> rgba_;
};

}  // namespace platform::web
