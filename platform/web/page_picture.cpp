// The picture as the page is handed it (see page_picture.h).
#include "platform/web/page_picture.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace platform::web {

namespace {

// The first and one past the last column of row `y` that differ; first == end
// when none does.
struct Span {
    int first = 0, end = 0;
};

Span changedColumns(const IndexedPicture& before, const IndexedPicture& now, int y) {
    // Both rows are found with the width of `now`, so the two pictures must have the same size,
    // which changedAreas checks first.
    const std::uint8_t* was = before.indices.data() + static_cast<std::ptrdiff_t>(y) * now.width;
    const std::uint8_t* is = now.indices.data() + static_cast<std::ptrdiff_t>(y) * now.width;
    // Narrows from both ends: in a row 10 wide with changes at columns 3 and 6, the result is {3,
    // 7}; an unchanged row ends as {10, 10}.
    int first = 0, end = now.width;
    while (first < end && was[first] == is[first]) ++first;
    while (end > first && was[end - 1] == is[end - 1]) --end;
    return {first, end};
}

}  // namespace

std::vector<Area> changedAreas(const IndexedPicture& before, const IndexedPicture& now) {
    if (before.width != now.width || before.height != now.height) {
        if (now.width <= 0 || now.height <= 0) return {};
        return {{0, 0, now.width, now.height}};
    }
    std::vector<Area> areas;
    Span band;
    int bandTop = -1;
    // Runs one row past the bottom, where an empty span closes a band that reaches the last row.
    for (int y = 0; y <= now.height; ++y) {
        Span row = y < now.height ? changedColumns(before, now, y) : Span{};
        if (row.first < row.end) {
            // The band grows to cover each new row: {3, 5} followed by {1, 4} gives {1, 5}.
            band = bandTop < 0 ? row : Span{std::min(band.first, row.first), std::max(band.end, row.end)};
            if (bandTop < 0) bandTop = y;
        } else if (bandTop >= 0) {
            // Here y is the first unchanged row: a band over rows 4 to 6 closes at y = 7 with
            // height 3.
            areas.push_back({band.first, bandTop, band.end - band.first, y - bandTop});
            bandTop = -1;
        }
    }
    return areas;
}

std::vector<Area> PagePicture::show(IndexedPicture picture, const std::array<Rgb, 256>& palette) {
    // Must come before the move below, which replaces the picture compared against.
    std::vector<Area> areas = changedAreas(picture_, picture);
    picture_ = std::move(picture);
    // At an unchanged size this keeps the old bytes, which the areas left out rely on; after a
    // size change the one area covers the whole picture, so no stale pixel remains.
    rgba_.resize(picture_.indices.size() * 4);
    for (const Area& area : areas) {
        for (int y = area.y; y < area.y + area.height; ++y) {
            std::size_t first = static_cast<std::size_t>(y * picture_.width + area.x);
            for (std::size_t i = first; i < first + static_cast<std::size_t>(area.width); ++i) {
                const Rgb& c = palette[picture_.indices[i]];
                rgba_[i * 4 + 0] = c.r;
                rgba_[i * 4 + 1] = c.g;
                rgba_[i * 4 + 2] = c.b;
                rgba_[i * 4 + 3] = 255;
            }
        }
    }
    return areas;
}

}  // namespace platform::web
