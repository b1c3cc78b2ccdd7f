// The picture as the page is handed it: which areas changed since the last
// frame, and those, and only those, remade as RGBA through the palette.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/web/page_picture.h"

namespace {

using platform::IndexedPicture;
using platform::web::Area;
using platform::web::changedAreas;
using platform::web::PagePicture;

// A 4 x 5 picture, one digit a pixel, a row a string.
IndexedPicture tiny(std::vector<const char*> rows) {
    // Each string must have at least four characters, since four are read from every row whatever
    // its length. Subtracting '0' turns the digit into a palette index, so '9' is stored as 9. No
    // rows give a picture of 0 x 0.
    IndexedPicture picture;
    picture.height = static_cast<int>(rows.size());
    picture.width = rows.empty() ? 0 : 4;
    for (const char* row : rows)
        for (int x = 0; x < 4; ++x) picture.indices.push_back(static_cast<std::uint8_t>(row[x] - '0'));
    return picture;
}

using Areas = std::vector<Area>;

// A failed size check leaves only this helper, and the calling test runs on; the text in what
// tells which call failed.
void expectAreas(const Areas& got, const Areas& expected, const char* what) {
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i], expected[i]) << what << ", area " << i << ": " << got[i].x << "," << got[i].y << " "
                                       << got[i].width << "x" << got[i].height;
    }
}

// Every pixel holds the number of its row, so a pixel fetched from the wrong row shows up as a
// wrong colour.
const IndexedPicture kBefore = tiny({"0000", "1111", "2222", "3333", "4444"});

TEST(WebPicture, EachRunOfChangedRowsIsSentAcrossTheColumnsThatChanged) {
    struct Case {
        const char* what;
        IndexedPicture now;
        Areas expected;
    };
    // Areas are written x, y, width, height. For the two rows together, row 1 changed at column 1
    // and row 2 at column 3, so one area spans columns 1 to 3 over both rows: {1, 1, 3, 2}. An
    // unchanged row between two changed ones splits them into separate areas.
    const Case cases[] = {
        {"nothing changed", tiny({"0000", "1111", "2222", "3333", "4444"}), {}},
        {"one pixel of the top row", tiny({"0090", "1111", "2222", "3333", "4444"}), {{2, 0, 1, 1}}},
        {"the bottom row's last pixel", tiny({"0000", "1111", "2222", "3333", "4449"}), {{3, 4, 1, 1}}},
        {"one row inside, two pixels apart", tiny({"0000", "1111", "9229", "3333", "4444"}), {{0, 2, 4, 1}}},
        {"two rows together: the columns of both", tiny({"0000", "1911", "2229", "3333", "4444"}), {{1, 1, 3, 2}}},
        {"two rows apart: each its own", tiny({"0000", "1911", "2222", "3393", "4444"}), {{1, 1, 1, 1}, {2, 3, 1, 1}}},
        {"every row", tiny({"9000", "1911", "2292", "3339", "9444"}), {{0, 0, 4, 5}}},
        {"another height", tiny({"0000", "1111", "2222", "3333"}), {{0, 0, 4, 4}}},
    };
    for (const Case& c : cases) expectAreas(changedAreas(kBefore, c.now), c.expected, c.what);

    // Both 4 x 5 and 5 x 4 hold the same 20 indices, so comparing the index data alone would find
    // no change. The width and height have to be compared as well.
    IndexedPicture wider = kBefore;
    wider.width = 5;
    wider.height = 4;
    expectAreas(changedAreas(kBefore, wider), {{0, 0, 5, 4}}, "another width, the same size");
}

// The three channels differ for the indices used here, so swapped channels would be noticed: index
// 2 is {20, 3, 253}. The red value wraps at 256, so from index 26 on it is no longer ten times the
// index (260 becomes 4).
std::array<platform::Rgb, 256> greys() {
    std::array<platform::Rgb, 256> palette{};
    for (int i = 0; i < 256; ++i)
        palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i * 10), static_cast<std::uint8_t>(i + 1),
                                                static_cast<std::uint8_t>(255 - i)};
    return palette;
}

// The RGBA bytes of pixel (x, y) of a 4-wide picture.
std::array<std::uint8_t, 4> rgbaAt(const PagePicture& page, int x, int y) {
    // Four bytes a pixel, rows packed without padding: pixel (3, 4) starts at (4 * 4 + 3) * 4 =
    // 76, the last four of the 80 bytes.
    auto at = static_cast<std::size_t>((y * 4 + x) * 4);
    const auto& rgba = page.rgba();
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

TEST(WebPicture, TheFirstPictureIsSentWholeAndLaterOnesOnlyWhereTheyChanged) {
    PagePicture page;
    const auto palette = greys();
    expectAreas(page.show(kBefore, palette), {{0, 0, 4, 5}}, "the first");
    ASSERT_EQ(page.rgba().size(), 4u * 5u * 4u);
    for (int y = 0; y < 5; ++y) {
        const platform::Rgb& c = palette[static_cast<std::size_t>(y)];
        EXPECT_EQ(rgbaAt(page, 3, y), (std::array<std::uint8_t, 4>{c.r, c.g, c.b, 255})) << "row " << y;
    }

    // Pixels outside the changed areas are not remade: with another palette,
    // they keep the colours they were sent with, in the changed row too.
    auto other = palette;
    for (auto& c : other) c = {1, 2, 3};
    expectAreas(page.show(tiny({"0000", "1111", "2252", "3333", "4444"}), other), {{2, 2, 1, 1}}, "one pixel");
    EXPECT_EQ(rgbaAt(page, 2, 2), (std::array<std::uint8_t, 4>{1, 2, 3, 255}));
    EXPECT_EQ(rgbaAt(page, 0, 2), (std::array<std::uint8_t, 4>{20, 3, 253, 255}));
    EXPECT_EQ(rgbaAt(page, 0, 1), (std::array<std::uint8_t, 4>{10, 2, 254, 255}));
    // The page keeps the indices it was last shown, as the next call compares against them.
    EXPECT_EQ(page.picture().indices[2 * 4 + 2], 5);

    // The palette differs from the one in the call before, but no index does, and areas follow
    // from the indices alone. The picture passed in is the page's own, so show must cope with its
    // argument being what it holds.
    expectAreas(page.show(page.picture(), palette), {}, "the same again");
}

// With fewer rows the RGBA buffer must shrink too, from 80 bytes to 32. Index 7 gives red 70,
// green 8 and blue 248.
TEST(WebPicture, APictureOfAnotherSizeIsSentWhole) {
    PagePicture page;
    const auto palette = greys();
    page.show(kBefore, palette);
    expectAreas(page.show(tiny({"7777", "7777"}), palette), {{0, 0, 4, 2}}, "smaller");
    EXPECT_EQ(page.rgba().size(), 4u * 2u * 4u);
    EXPECT_EQ(rgbaAt(page, 1, 1), (std::array<std::uint8_t, 4>{70, 8, 248, 255}));
}

}  // namespace
