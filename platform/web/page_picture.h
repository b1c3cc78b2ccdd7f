// The picture as the page is handed it: RGBA, four bytes a pixel, of which only
// the rows that changed since the last picture are remade and sent - a match
// moves a ball and two paddles, and each row less is work the browser saves at
// every frame. Pure: the caller makes the picture and hands it over.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/screen.h"
#include "platform/output/picture.h"

namespace platform::web {

struct Rows {
    int first = 0, count = 0;  // count 0: none, whatever `first` says
};

// The rows of `now` that differ from `before`, from the first to the last that
// does; all of them when the size differs.
Rows changedRows(const IndexedPicture& before, const IndexedPicture& now);

class PagePicture {
public:
    // `picture` is the one shown from now on: returns the rows that differ from
    // the last one, which rgba() then holds through `palette` (the others as they were).
    Rows show(IndexedPicture picture, const std::array<Rgb, 256>& palette);
    const IndexedPicture& picture() const { return picture_; }
    const std::vector<std::uint8_t>& rgba() const { return rgba_; }

private:
    IndexedPicture picture_;
    std::vector<std::uint8_t> rgba_;
};

}  // namespace platform::web
