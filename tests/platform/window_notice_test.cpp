// The window's notices: where they go for each shape of window, their
// letters, and the screenshot's path in 40 columns.
#include "platform/window/notice.h"

#include <gtest/gtest.h>

#include <bitset>
#include <string>

#include "platform/screen.h"

namespace {

using platform::NoticeLayout;
using platform::NoticePlace;
using platform::Rect;
using platform::Size;

// Checks where a notice is placed for a given output and letterboxed picture, and what is drawn
// there. The layout test takes the expected place from a table and then tests the geometry by
// rule: each letter inside the notice's area, that area inside the output and, in the bars, clear
// of the picture. The other tests cover the size and pixels of the letters and how a text is
// shortened to fit its forty columns.
bool inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// The comparisons are strict, so rectangles that only share an edge do not overlap and a notice
// may sit flush against the picture.
bool overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The letters of `lines` or `text`, without the spaces that wrapping takes.
std::string letters(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines)
        for (char c : line)
            if (c != ' ') all += c;
    return all;
}
std::string letters(const std::string& text) { return letters(std::vector<std::string>{text}); }

// The longest notice there is: forty letters.
constexpr const char* kLongest = "saved ~/Pictures/VantroPong/rally-0001.p";

// Never over the picture when the bars hold it; in the title of a window
// without room; in fullscreen without room, over the rows above the court.
TEST(WindowNotice, GoesInTheBarsElseTheTitleElseTheBand) {
    struct Case {
        Size output;
        bool fullscreen;
        NoticePlace place;
        const char* why;
    };
    // A 4:3 output leaves no bars, while 1920 by 1080 holds a 1440 by 1080 picture with 240 pixels
    // free on each side. At 1300 by 976 the picture is 975 high, so one spare row is too little.
    // The 320 by 240 output is listed twice because only fullscreen decides there between title
    // and band.
    const Case cases[]{
        {{320, 240}, false, NoticePlace::title, "the smallest window, 4:3"},
        {{960, 720}, false, NoticePlace::title, "a 4:3 window"},
        {{330, 240}, false, NoticePlace::title, "bars too narrow for a line"},
        {{1000, 500}, false, NoticePlace::bars, "a wide window's side bars"},
        {{960, 900}, false, NoticePlace::bars, "a tall window's bar underneath"},
        {{1920, 1080}, true, NoticePlace::bars, "fullscreen 16:9"},
        {{1366, 768}, true, NoticePlace::bars, "fullscreen 16:9, smaller"},
        {{1920, 1200}, true, NoticePlace::bars, "fullscreen 16:10"},
        {{1280, 800}, true, NoticePlace::bars, "fullscreen 16:10, smaller"},
        {{1280, 1024}, true, NoticePlace::bars, "fullscreen 5:4"},
        {{1024, 768}, true, NoticePlace::band, "fullscreen 4:3"},
        {{640, 480}, true, NoticePlace::band, "fullscreen 4:3, small"},
        {{1300, 976}, true, NoticePlace::band, "fullscreen, bars a pixel high"},
        {{320, 240}, true, NoticePlace::band, "fullscreen at the smallest"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Rect picture = platform::letterbox(c.output);
        const NoticeLayout layout = platform::layOutNotice(kLongest, c.output, picture, c.fullscreen);
        EXPECT_EQ(layout.place, c.place);
        if (layout.place == NoticePlace::title) {
            EXPECT_TRUE(platform::noticeLetters(layout).empty());
            continue;
        }
        EXPECT_EQ(letters(layout.lines), letters(kLongest)) << "the whole text, in lines";
        EXPECT_GE(layout.scale, 1);
        EXPECT_TRUE(inside(layout.area, {0, 0, c.output.width, c.output.height}));
        if (layout.place == NoticePlace::bars) {
            EXPECT_FALSE(overlaps(layout.area, picture)) << "over the picture";
        }
        if (layout.place == NoticePlace::band) {
            // The band is the picture's top rows, no more than the nine above the court.
            EXPECT_EQ(layout.area.y, picture.y);
            // Nine rows of the game's screen are 9 * picture.height / kScreenHeight output pixels.
            // Both sides are multiplied by kScreenHeight to avoid losing the fraction in an
            // integer division, and the added kScreenHeight allows one output pixel for rounding.
            EXPECT_LE(layout.area.height * platform::kScreenHeight, 9 * picture.height + platform::kScreenHeight);
            EXPECT_TRUE(inside(layout.area, picture));
        }
        for (const Rect& letter : platform::noticeLetters(layout)) ASSERT_TRUE(inside(letter, layout.area));
    }
}

// Letters are as large as the game's own where the bars hold them, smaller
// where they do not; never smaller than the font.
TEST(WindowNotice, LettersAreAsLargeAsTheRoomAllows) {
    const Size wide{2560, 1080};  // side bars of 560 pixels
    const auto large = platform::layOutNotice("display: crt", wide, platform::letterbox(wide), true);
    EXPECT_EQ(large.scale, platform::letterbox(wide).width / platform::kScreenWidth);
    const Size fiveByFour{1280, 1024};  // bars 32 pixels high
    const auto lower = platform::layOutNotice(kLongest, fiveByFour, platform::letterbox(fiveByFour), true);
    // Forty letters eight pixels wide at scale 3 take 960 of the 1280 pixels, and their 24 rows
    // fit a bar 32 high, so one line is enough.
    EXPECT_EQ(lower.scale, 3);
    EXPECT_EQ(lower.lines.size(), 1u);
}

// Each lit pixel of each letter is drawn once, scale x scale.
TEST(WindowNotice, LettersAreTheFontsPixels) {
    const Size output{1920, 1080};
    const NoticeLayout layout = platform::layOutNotice("volume 40%", output, platform::letterbox(output), true);
    ASSERT_EQ(layout.place, NoticePlace::bars);
    long lit = 0;
    for (char c : std::string("volume40%"))
        for (auto row : platform::glyph8x8(static_cast<unsigned char>(c))) lit += std::bitset<8>(row).count();
    long drawn = 0;
    // Areas are added up, not rectangles counted, so one rectangle may cover several lit pixels; a
    // pixel drawn twice would make the sum too large.
    for (const Rect& r : platform::noticeLetters(layout)) drawn += static_cast<long>(r.width) * r.height;
    EXPECT_EQ(drawn, lit * layout.scale * layout.scale);
}

TEST(WindowNotice, PaintIsNothingForNoneOrTheTitle) {
    const Size square{960, 720};
    // No text gives an empty area even where the bars have room; the next two lines differ only in
    // fullscreen, which moves the notice from the title into the picture.
    EXPECT_EQ(platform::noticePaint("", {1920, 1080}, platform::letterbox({1920, 1080}), true).area.width, 0);
    EXPECT_EQ(platform::noticePaint("muted", square, platform::letterbox(square), false).area.width, 0);
    EXPECT_GT(platform::noticePaint("muted", square, platform::letterbox(square), true).letters.size(), 0u);
}

TEST(WindowNotice, HomeFolderIsShortened) {
    struct Case {
        const char* path;
        const char* home;
        const char* shown;
    };
    // The home folder must match up to a separator, so /home/ada2 is not taken for a folder under
    // /home/ada. An empty home or a bare / shortens nothing; otherwise /tmp would turn into ~/tmp.
    const Case cases[]{
        {"/home/ada/shots/rally-0001.png", "/home/ada", "~/shots/rally-0001.png"},
        {"/home/ada/shots/rally-0001.png", "/home/ada/", "~/shots/rally-0001.png"},
        {"/home/ada2/rally-0001.png", "/home/ada", "/home/ada2/rally-0001.png"},
        {"/tmp/rally-0001.png", "/home/ada", "/tmp/rally-0001.png"},
        {"/tmp/rally-0001.png", "", "/tmp/rally-0001.png"},
        {"/tmp/rally-0001.png", "/", "/tmp/rally-0001.png"},
        {"C:\\Users\\Ada\\rally-0001.png", "C:\\Users\\Ada", "~\\rally-0001.png"},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::homeShortened(c.path, c.home), c.shown) << c.path;
}

TEST(WindowNotice, TextIsCutToFortyColumns) {
    EXPECT_EQ(platform::cutToColumns("display: sharp"), "display: sharp");
    EXPECT_EQ(platform::cutToColumns(kLongest), kLongest);
    const std::string longer = std::string(kLongest) + "ng";
    // 42 letters are cut to 37 and three dots, which makes exactly forty.
    EXPECT_EQ(platform::cutToColumns(longer), longer.substr(0, 37) + "...");
    // Three columns would hold the dots alone, so the text is cut without them.
    EXPECT_EQ(platform::cutToColumns("abcdef", 3), "abc");
}

// The file's name is what matters: the path loses its start.
TEST(WindowNotice, ScreenshotKeepsItsNameInFortyColumns) {
    struct Case {
        const char* path;
        const char* shown;
    };
    // The third path becomes ~/Pictures/VantroPong/rally-0003.png, 36 letters, and 42 with "saved
    // " in front. That is two too many, so "saved ", three dots and the last 31 letters make 40.
    const Case cases[]{
        {"/home/ada/rally-0001.png", "saved ~/rally-0001.png"},
        {"/tmp/rally-0002.png", "saved /tmp/rally-0002.png"},
        {"/home/ada/Pictures/VantroPong/rally-0003.png", "saved ...tures/VantroPong/rally-0003.png"},
        {"/media/ada/a disk with a long name/rally-0004.png", "saved ...with a long name/rally-0004.png"},
    };
    for (const Case& c : cases) {
        const std::string shown = platform::screenshotNotice(c.path, "/home/ada");
        EXPECT_EQ(shown, c.shown);
        EXPECT_LE(shown.size(), static_cast<std::size_t>(platform::kNoticeColumns));
    }
}

}  // namespace
