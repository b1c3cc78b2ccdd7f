// The picture's geometry and the screen as an image (see picture.h).
#include "platform/output/picture.h"

#include <algorithm>

namespace platform {

namespace {

// The largest 4:3 size with both sides within `limit`; the width a multiple of 4
// so that the height is exact.
Size largestFourByThree(Size limit) {
    // Integer division cuts the width down to a multiple of 4: a limit of 1000 x 700 gives 933,
    // then 932, and a height of exactly 699.
    int width = std::min(limit.width, limit.height * 4 / 3) / 4 * 4;
    return {width, width / 4 * 3};
}

// Division rounded up: a target of 1000 over a source of 320 gives 4, as 3 would reach only 960.
// An empty source gets factor 1 instead of a division by zero.
int wholeFactorAtLeast(int target, int source) {
    if (source <= 0) return 1;
    return std::max(1, (target + source - 1) / source);
}

// Writes all 8 x 16 pixels of one cell straight into `picture`, whose indices must already have
// the full text picture's size.
void drawTextCell(const Screen& screen, int row, int column, IndexedPicture& picture) {
    const TextCell& cell = screen.cell(row, column);
    // Through unsigned char, so that characters above 127 do not become negative indices where
    // char is signed.
    const auto& glyph = glyph8x16(static_cast<unsigned char>(cell.character));
    // Keeps the index within the 16 palette entries that a text picture declares.
    const std::uint8_t colour = cell.colour & 15;
    for (int line = 0; line < 16; ++line) {
        const int y = row * 16 + line;
        std::uint8_t* out = &picture.indices[static_cast<std::size_t>(y) * picture.width + column * 8];
        // The highest bit of a glyph line is its leftmost pixel; clear bits get colour 0.
        for (int bit = 0; bit < 8; ++bit) out[bit] = (glyph[line] & (0x80 >> bit)) ? colour : 0;
    }
}

}  // namespace

Size initialWindowSize(Size desktop) {
    if (desktop.width <= 0 || desktop.height <= 0) return {kFallbackWindowWidth, kFallbackWindowHeight};
    Size size = largestFourByThree({desktop.width * 3 / 4, desktop.height * 3 / 4});
    // Three quarters of a small desktop would be too little, so the whole of it is used: 400 x 300
    // would give 300 x 225 and gets 400 x 300 instead.
    if (size.width < 320) return largestFourByThree(desktop);
    return size;
}

Rect letterbox(Size area) {
    if (area.width <= 0 || area.height <= 0) return {};
    // Rounded rather than cut to a multiple of 4, so that the bars are as thin as
    // the integer size allows.
    int width = std::min(area.width, (area.height * 4 + 1) / 3);
    // The height follows from the rounded width and never exceeds the area: 1000 x 700 gives a
    // width of 933 and a height of 700, placed at x = 33, y = 0.
    int height = std::min(area.height, (width * 3 + 2) / 4);
    width = std::max(width, 1);
    height = std::max(height, 1);
    return {(area.width - width) / 2, (area.height - height) / 2, width, height};
}

// Each axis gets its own factor: 320 x 200 shown at 1000 x 750 goes through 1280 x 800.
Size sharpIntermediateSize(Size source, Size target) {
    return {source.width * wholeFactorAtLeast(target.width, source.width),
            source.height * wholeFactorAtLeast(target.height, source.height)};
}

IndexedPicture screenPicture(const Screen& screen) {
    IndexedPicture picture;
    if (screen.mode == ScreenMode::graphics) {
        picture.width = kScreenWidth;
        picture.height = kScreenHeight;
        picture.indices.assign(screen.pixels.begin(), screen.pixels.end());
        return picture;
    }
    picture.width = kTextPictureWidth;
    picture.height = kTextPictureHeight;
    picture.paletteSize = 16;
    // Sizes the buffer before the cells are drawn, because drawTextCell writes through pointers
    // into it.
    picture.indices.assign(static_cast<std::size_t>(picture.width) * picture.height, 0);
    for (int row = 0; row < kTextRows; ++row)
        for (int column = 0; column < kTextColumns; ++column) drawTextCell(screen, row, column, picture);
    return picture;
}

namespace {

// Where output pixel i of `outCount` falls in the enlarged line of
// `enlargedCount` pixels (each source pixel `factor` wide): the two source
// pixels it lies between and the weight of the second, 0 to 256.
struct Tap {
    // `first` and `second` index source pixels, not enlarged ones. linearTaps turns a pair that
    // needs no blending into one pixel with weight 0, which the callers use as the sign for a
    // plain copy.
    int first, second, weight;
};

// Needs a positive `outCount` and a `factor` of at least 1, which usable() establishes before the
// callers get here. Neither index ever goes down from one output pixel to the next; scaleRows and
// PictureScaler::update rely on that order.
std::vector<Tap> linearTaps(int outCount, int enlargedCount, int factor, int sourceCount) {
    std::vector<Tap> taps(static_cast<std::size_t>(outCount));
    const double step = double(enlargedCount) / outCount;
    for (int i = 0; i < outCount; ++i) {
        // Maps pixel centre to pixel centre. With 320 pixels enlarged to 1280 and shown at 1000,
        // the step is 1.28: output pixel 2 falls at 2.7, between enlarged pixels 2 and 3, both
        // from source pixel 0, and is a copy; pixel 3 falls at 3.98, between 3 and 4, and blends
        // source pixels 0 and 1 with weight 251.
        const double u = std::max(0.0, (i + 0.5) * step - 0.5);
        const int left = std::min(static_cast<int>(u), enlargedCount - 1);
        const int right = std::min(left + 1, enlargedCount - 1);
        const int weight = static_cast<int>((u - left) * 256 + 0.5);
        Tap tap{left / factor, right / factor, weight};
        if (tap.first == tap.second || weight == 0) tap = {tap.first, tap.first, 0};
        // Rounding can lift the weight to a full 256, which means the second pixel alone.
        if (weight == 256) tap = {tap.second, tap.second, 0};
        // `factor` is a quotient rounded down, so an enlarged size that is no exact multiple could
        // lead past the source: 700 over 320 has factor 2, and 699 / 2 = 349 is held to 319.
        tap.first = std::min(tap.first, sourceCount - 1);
        tap.second = std::min(tap.second, sourceCount - 1);
        taps[static_cast<std::size_t>(i)] = tap;
    }
    return taps;
}

// Mixes red and blue in one multiplication: 8 empty bits lie above each channel, and as the
// weights add up to 256 no product outgrows its 16 bits. 255 mixed with 0 at weight 64 gives 255 *
// 192 / 256 = 191.
std::uint32_t blend(std::uint32_t a, std::uint32_t b, int weight) {
    if (weight == 0 || a == b) return a;
    const std::uint32_t w = static_cast<std::uint32_t>(weight), v = 256 - w;
    const std::uint32_t redBlue = (((a & 0xff00ffu) * v + (b & 0xff00ffu) * w) >> 8) & 0xff00ffu;
    const std::uint32_t green = (((a & 0x00ff00u) * v + (b & 0x00ff00u) * w) >> 8) & 0x00ff00u;
    return 0xff000000u | redBlue | green;
}

}  // namespace

namespace {

// Makes output rows [firstOut, lastOut] of the scaled picture into `out`.
void scaleRows(const IndexedPicture& picture, const std::uint32_t* colours, Size intermediate, Size target,
               int firstOut, int lastOut, std::vector<std::uint32_t>& out) {
    const auto columns = linearTaps(target.width, intermediate.width, intermediate.width / picture.width, picture.width);
    const auto rows = linearTaps(target.height, intermediate.height, intermediate.height / picture.height, picture.height);
    // The taps run in ascending order, so the first output row holds the lowest source row needed
    // and the last one the highest.
    const int firstSource = rows[static_cast<std::size_t>(firstOut)].first;
    const int lastSource = rows[static_cast<std::size_t>(lastOut)].second;
    // Each source row needed, scaled across once; the output rows are made from these.
    std::vector<std::uint32_t> across(static_cast<std::size_t>(lastSource - firstSource + 1) * target.width);
    for (int y = firstSource; y <= lastSource; ++y) {
        const std::uint8_t* source = &picture.indices[static_cast<std::size_t>(y) * picture.width];
        std::uint32_t* line = &across[static_cast<std::size_t>(y - firstSource) * target.width];
        for (int x = 0; x < target.width; ++x) {
            const Tap& tap = columns[static_cast<std::size_t>(x)];
            // Palette colours are looked up before blending, since mixing the indices themselves
            // would give unrelated colours.
            line[x] = blend(colours[source[tap.first]], colours[source[tap.second]], tap.weight);
        }
    }
    for (int y = firstOut; y <= lastOut; ++y) {
        const Tap& tap = rows[static_cast<std::size_t>(y)];
        const std::uint32_t* a = &across[static_cast<std::size_t>(tap.first - firstSource) * target.width];
        const std::uint32_t* b = &across[static_cast<std::size_t>(tap.second - firstSource) * target.width];
        std::uint32_t* line = &out[static_cast<std::size_t>(y) * target.width];
        if (tap.weight == 0) {
            std::copy(a, a + target.width, line);
        } else {
            for (int x = 0; x < target.width; ++x) line[x] = blend(a[x], b[x], tap.weight);
        }
    }
}

// Guards the divisions and the raw indexing of scaleRows: an intermediate no smaller than the
// picture makes both factors at least 1, and the index count must match the picture's size.
bool usable(const IndexedPicture& picture, Size intermediate, Size target) {
    return target.width > 0 && target.height > 0 && picture.width > 0 && picture.height > 0 &&
           intermediate.width >= picture.width && intermediate.height >= picture.height &&
           picture.indices.size() == static_cast<std::size_t>(picture.width) * picture.height;
}

}  // namespace

void scalePicture(const IndexedPicture& picture, const std::uint32_t* colours, Size intermediate, Size target,
                  std::vector<std::uint32_t>& out) {
    // Filled with opaque black first, so an unusable request still yields a buffer of the target's
    // size; negative sides count as 0.
    out.assign(static_cast<std::size_t>(std::max(0, target.width)) * std::max(0, target.height), 0xff000000u);
    if (!usable(picture, intermediate, target)) return;
    scaleRows(picture, colours, intermediate, target, 0, target.height - 1, out);
}

PictureScaler::Rows PictureScaler::update(const IndexedPicture& picture, const std::uint32_t* colours,
                                          Size intermediate, Size target) {
    const Size source{picture.width, picture.height};
    // The palette is compared by address, not by content, so other colours cause a full redraw
    // only when they come at another address.
    const bool sameShape = source == lastSource_ && intermediate == lastIntermediate_ && target == lastTarget_ &&
                           colours == lastColours_ && lastIndices_.size() == picture.indices.size();
    if (!sameShape || !usable(picture, intermediate, target)) {
        scalePicture(picture, colours, intermediate, target, out_);
        lastIndices_ = picture.indices;
        lastSource_ = source;
        lastIntermediate_ = intermediate;
        lastTarget_ = target;
        lastColours_ = colours;
        return {0, std::max(0, target.height)};
    }
    // The first and last source rows that changed.
    int first = -1, last = -1;
    for (int y = 0; y < source.height; ++y) {
        const auto row = static_cast<std::size_t>(y) * source.width;
        if (!std::equal(picture.indices.begin() + row, picture.indices.begin() + row + source.width,
                        lastIndices_.begin() + row)) {
            if (first < 0) first = y;
            last = y;
        }
    }
    if (first < 0) return {};
    // Stored before the search for output rows, so a change that no output row reads is not found
    // again on the next call.
    lastIndices_ = picture.indices;
    // The output rows that read those source rows.
    const auto rows = linearTaps(target.height, intermediate.height, intermediate.height / source.height, source.height);
    int firstOut = -1, lastOut = -1;
    for (int y = 0; y < target.height; ++y) {
        const Tap& tap = rows[static_cast<std::size_t>(y)];
        // An output row is affected when the span of source rows it reads meets the changed span.
        // For 200 rows shown at 750 through 800, a change in source row 10 alone reaches output
        // rows 37 to 41, the outer two through blending, and the result is {37, 5}.
        if (tap.second >= first && tap.first <= last) {
            if (firstOut < 0) firstOut = y;
            lastOut = y;
        }
    }
    // Possible when the picture is shrunk so far that some source rows fall between the sampled
    // ones.
    if (firstOut < 0) return {};
    scaleRows(picture, colours, intermediate, target, firstOut, lastOut, out_);
    return {firstOut, lastOut - firstOut + 1};
}

}  // namespace platform
