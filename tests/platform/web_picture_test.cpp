// The picture as the page is handed it: which rows changed since the last
// frame, and those rows, and only those, remade as RGBA through the palette.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/web/page_picture.h"

namespace {

using platform::IndexedPicture;
using platform::web::changedRows;
using platform::web::PagePicture;
using platform::web::Rows;

// A 4 x 5 picture, one digit a pixel, a row a string.
IndexedPicture tiny(std::vector<const char*> rows) {
    IndexedPicture picture;
    picture.height = static_cast<int>(rows.size());
    picture.width = rows.empty() ? 0 : 4;
    for (const char* row : rows)
        for (int x = 0; x < 4; ++x) picture.indices.push_back(static_cast<std::uint8_t>(row[x] - '0'));
    return picture;
}

// Where no row changed, the first row says nothing.
void expectRows(Rows got, Rows expected, const char* what) {
    EXPECT_EQ(got.count, expected.count) << what;
    if (expected.count > 0) {
        EXPECT_EQ(got.first, expected.first) << what;
    }
}

const IndexedPicture kBefore = tiny({"0000", "1111", "2222", "3333", "4444"});

TEST(WebPicture, OnlyTheRowsFromTheFirstToTheLastChangedAreSent) {
    struct Case {
        const char* what;
        IndexedPicture now;
        Rows expected;
    };
    const Case cases[] = {
        {"nothing changed", tiny({"0000", "1111", "2222", "3333", "4444"}), {0, 0}},
        {"the top row", tiny({"0090", "1111", "2222", "3333", "4444"}), {0, 1}},
        {"the bottom row's last pixel", tiny({"0000", "1111", "2222", "3333", "4449"}), {4, 1}},
        {"one row inside", tiny({"0000", "1111", "9222", "3333", "4444"}), {2, 1}},
        {"two rows apart: all between", tiny({"0000", "1911", "2222", "3393", "4444"}), {1, 3}},
        {"every row", tiny({"9000", "1911", "2292", "3339", "9444"}), {0, 5}},
        {"another height", tiny({"0000", "1111", "2222", "3333"}), {0, 4}},
    };
    for (const Case& c : cases) expectRows(changedRows(kBefore, c.now), c.expected, c.what);

    IndexedPicture wider = kBefore;
    wider.width = 5;
    wider.height = 4;
    expectRows(changedRows(kBefore, wider), {0, 4}, "another width, the same size");
}

std::array<platform::Rgb, 256> greys() {
    std::array<platform::Rgb, 256> palette{};
    for (int i = 0; i < 256; ++i)
        palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i * 10), static_cast<std::uint8_t>(i + 1),
                                                static_cast<std::uint8_t>(255 - i)};
    return palette;
}

// The RGBA bytes of pixel (x, y) of a 4-wide picture.
std::array<std::uint8_t, 4> rgbaAt(const PagePicture& page, int x, int y) {
    auto at = static_cast<std::size_t>((y * 4 + x) * 4);
    const auto& rgba = page.rgba();
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

TEST(WebPicture, TheFirstPictureIsSentWholeAndLaterOnesOnlyWhereTheyChanged) {
    PagePicture page;
    const auto palette = greys();
    expectRows(page.show(kBefore, palette), {0, 5}, "the first");
    ASSERT_EQ(page.rgba().size(), 4u * 5u * 4u);
    for (int y = 0; y < 5; ++y) {
        const platform::Rgb& c = palette[static_cast<std::size_t>(y)];
        EXPECT_EQ(rgbaAt(page, 3, y), (std::array<std::uint8_t, 4>{c.r, c.g, c.b, 255})) << "row " << y;
    }

    // Rows outside the changed ones are not remade: with another palette, they
    // keep the colours they were sent with.
    auto other = palette;
    for (auto& c : other) c = {1, 2, 3};
    expectRows(page.show(tiny({"0000", "1111", "2252", "3333", "4444"}), other), {2, 1}, "one pixel");
    EXPECT_EQ(rgbaAt(page, 2, 2), (std::array<std::uint8_t, 4>{1, 2, 3, 255}));
    EXPECT_EQ(rgbaAt(page, 0, 2), (std::array<std::uint8_t, 4>{1, 2, 3, 255}));
    EXPECT_EQ(rgbaAt(page, 0, 1), (std::array<std::uint8_t, 4>{10, 2, 254, 255}));
    EXPECT_EQ(page.picture().indices[2 * 4 + 2], 5);

    expectRows(page.show(page.picture(), palette), {0, 0}, "the same again");
}

TEST(WebPicture, APictureOfAnotherSizeIsSentWhole) {
    PagePicture page;
    const auto palette = greys();
    page.show(kBefore, palette);
    expectRows(page.show(tiny({"7777", "7777"}), palette), {0, 2}, "smaller");
    EXPECT_EQ(page.rgba().size(), 4u * 2u * 4u);
    EXPECT_EQ(rgbaAt(page, 1, 1), (std::array<std::uint8_t, 4>{70, 8, 248, 255}));
}

}  // namespace
