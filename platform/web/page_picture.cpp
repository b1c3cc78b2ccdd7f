// The picture as the page is handed it (see page_picture.h).
#include "platform/web/page_picture.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace platform::web {

Rows changedRows(const IndexedPicture& before, const IndexedPicture& now) {
    // Rows of unequal width can't be compared index by index, and a smaller `before` would be read
    // past its end.
    if (before.width != now.width || before.height != now.height) return {0, now.height};
    auto rowDiffers = [&](int y) {
        auto start = static_cast<std::ptrdiff_t>(y) * now.width;
        return !std::equal(now.indices.begin() + start, now.indices.begin() + start + now.width,
                           before.indices.begin() + start);
    };
    // If rows 50 and 60 differ, the scans stop there and the count is 11, unchanged rows between
    // included. With no difference `first` passes `last` and the count is 0.
    int first = 0, last = now.height - 1;
    while (first <= last && !rowDiffers(first)) ++first;
    while (last >= first && !rowDiffers(last)) --last;
    return {first, last - first + 1};
}

Rows PagePicture::show(IndexedPicture picture, const std::array<Rgb, 256>& palette) {
    // Compared before the move below, which overwrites the last picture.
    Rows rows = changedRows(picture_, picture);
    picture_ = std::move(picture);
    if (rows.count == 0) return rows;
    // A new size makes every row count as changed, so no pixel keeps bytes laid out for the old
    // width.
    rgba_.resize(picture_.indices.size() * 4);
    std::size_t first = static_cast<std::size_t>(rows.first * picture_.width);
    std::size_t end = first + static_cast<std::size_t>(rows.count * picture_.width);
    for (std::size_t i = first; i < end; ++i) {
        const Rgb& c = palette[picture_.indices[i]];
        rgba_[i * 4 + 0] = c.r;
        rgba_[i * 4 + 1] = c.g;
        rgba_[i * 4 + 2] = c.b;
        rgba_[i * 4 + 3] = 255;
    }
    return rows;
}

}  // namespace platform::web
