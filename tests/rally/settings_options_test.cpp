// The options menu: its backdrop, items and wrapping highlight, the keys it
// answers to, and what it shows after a picker or the delay screen.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "rally/settings/settings.h"
#include "rally/settings_support.h"
#include "rally/shell/shell.h"

namespace {

using settings_test::kDown;
using settings_test::kEnter;
using settings_test::kEscape;
using settings_test::kSpace;
using settings_test::kUp;
using settings_test::letteringIn;

const char* const kItems[] = {
    "Change Paddle Color", "Change Ball Speed",       "Change Ball Server", "Change Paddle Speed",
    "Change Background Color", "Change Delay Time", "Exit",
};

// The options screen drawn independently of the menu's code: backdrop line i in
// colour 104 + i mod 41, then the lettering, with `highlighted` in yellow (0 for
// none).
platform::Screen expectedOptionsScreen(int highlighted) {
    testing_support::FakeBackend backend;
    platform::Platform io(backend, "RALLY");
    rally::Game game{{}, io};
    io.setGraphicsScreen();
    int line = 0;
    for (int y = 100; y <= 199; ++y, ++line) io.drawLine(0, y, 319, y, 104 + line % 41);
    for (int x = 0; x <= 319; ++x, ++line) {
        io.drawLine(0, 199, x, 0, 104 + line % 41);
        io.drawLine(319, 199, 319 - x, 0, 104 + line % 41);
    }
    rally::drawBitmapText(game, "VantrOptions", 0, 0, 15);
    for (int item = 1; item <= 7; ++item)
        rally::drawBitmapText(game, kItems[item - 1], 0, static_cast<std::int16_t>(8 * item),
                              item == highlighted ? 14 : 7);
    return io.screen();
}

testing::AssertionResult samePixels(const platform::Screen& actual, const platform::Screen& expected) {
    for (int y = 0; y < platform::kScreenHeight; ++y)
        for (int x = 0; x < platform::kScreenWidth; ++x)
            if (actual.pixel(x, y) != expected.pixel(x, y))
                return testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << int(actual.pixel(x, y))
                       << ", expected " << int(expected.pixel(x, y));
    return testing::AssertionSuccess();
}

class OptionsMenu : public testing_support::GameTest {
protected:
    // The item whose letters are yellow while all others are grey; 0 for none,
    // -1 when the lettering is neither.
    int highlightedItem() {
        int found = 0;
        for (int item = 1; item <= 7; ++item) {
            const int y = 8 * item;
            if (letteringIn(screen(), kItems[item - 1], 0, y, 14)) {
                if (found) return -1;
                found = item;
            } else if (!letteringIn(screen(), kItems[item - 1], 0, y, 7)) {
                return -1;
            }
        }
        return found;
    }
    void visit(std::initializer_list<std::string> codes) {
        keys(codes);
        rally::optionsMenu(game);
    }
};

TEST_F(OptionsMenu, PaintsEveryPixelOfTheBackdropAndTheMenu) {
    io.fillBox(0, 0, 319, 199, 9);
    visit({kEscape});
    EXPECT_TRUE(samePixels(screen(), expectedOptionsScreen(1)));
    // The stripes show only below both diagonals: the last stripe is 121. The
    // left fan's last line ends at (319, 0) in 113.
    EXPECT_EQ(screen().pixel(160, 199), 121);
    EXPECT_EQ(screen().pixel(160, 190), 112);
    EXPECT_EQ(screen().pixel(319, 0), 113);
    EXPECT_TRUE(letteringIn(screen(), "VantrOptions", 0, 0, 15));
}

TEST_F(OptionsMenu, TheHighlightWrapsAtBothEnds) {
    struct Case {
        std::vector<std::string> moves;
        int highlighted;
    };
    const Case kCases[] = {
        {{}, 1},
        {{kUp}, 7},
        {{kUp, kDown}, 1},
        {{kDown, kDown}, 3},
        {{kDown, kDown, kDown, kDown, kDown, kDown}, 7},
        {{kDown, kDown, kDown, kDown, kDown, kDown, kDown}, 1},
        {{kUp, kUp, kUp}, 5},
    };
    for (const auto& [moves, highlighted] : kCases) {
        SCOPED_TRACE(testing::Message() << moves.size() << " moves to item " << highlighted);
        for (const auto& move : moves) backend.key(move);
        visit({kEscape});
        EXPECT_EQ(highlightedItem(), highlighted);
        EXPECT_TRUE(samePixels(screen(), expectedOptionsScreen(highlighted)));
    }
}

TEST_F(OptionsMenu, OtherKeysDoNothingAndRedrawNothing) {
    // The same visit without the ignored keys, for the count of screen changes.
    testing_support::FakeBackend quietBackend;
    platform::Platform quietIo(quietBackend, "RALLY");
    rally::Game quiet{{}, quietIo};
    quietIo.setGraphicsScreen();
    io.setGraphicsScreen();
    const auto quietStart = quietIo.screen().version;
    const auto start = screen().version;
    quietBackend.escape();
    rally::optionsMenu(quiet);

    using namespace platform::keys;
    visit({"a", "1", ",", ".", "<", ">", std::string(1, kTab), std::string(1, kBackspace),
           extended(kScanLeft), extended(kScanRight), extended(kScanF1), extended(kScanPageDown),
           kEscape});
    EXPECT_EQ(highlightedItem(), 1);
    EXPECT_EQ(screen().version - start, quietIo.screen().version - quietStart);
}

TEST_F(OptionsMenu, EscapeAndExitReturnAtOnce) {
    const std::vector<std::string> kWays[] = {
        {kEscape},
        {kDown, kDown, kDown, kEscape},
        {kUp, kEnter},
        {kUp, kSpace},
    };
    for (const auto& way : kWays) {
        for (const auto& code : way) backend.key(code);
        backend.key("z");
        ASSERT_NO_THROW(rally::optionsMenu(game));
        EXPECT_EQ(nextKey(), "z");
    }
}

TEST_F(OptionsMenu, SettingsChosenDuringTheVisitStay) {
    visit({kDown, kEnter, kDown, kDown, kEnter,                // ball speed "Fast"
           kDown, kDown, kDown, kSpace, kUp, kSpace, kEscape});  // background "Bronze"
    EXPECT_EQ(session().ballSpeed, 2);
    EXPECT_EQ(session().backgroundColour, 140);
}

TEST_F(OptionsMenu, AfterAPickerOrTheDelayScreenTheWholeScreenComesBackOnTheSameItem) {
    struct Case {
        std::vector<std::string> keys;
        int highlighted;
    };
    const Case kCases[] = {
        {{kDown, kEnter, kDown, kEscape}, 2},              // picker left with Escape
        {{kDown, kDown, kDown, kDown, kSpace, kEnter}, 5},  // a choice stored
        {{kEnter, kUp, kEnter}, 1},
        {{kUp, kUp, kEnter, kEnter}, 6},                    // delay screen, Enter alone
    };
    for (const auto& [codes, highlighted] : kCases) {
        SCOPED_TRACE(testing::Message() << "item " << highlighted);
        for (const auto& code : codes) backend.key(code);
        visit({kEscape});
        EXPECT_EQ(screen().mode, platform::ScreenMode::graphics);
        EXPECT_TRUE(samePixels(screen(), expectedOptionsScreen(highlighted)));
    }
}

TEST_F(OptionsMenu, AMoveRedrawsOnlyTheMenuAndAPickerTheWholeScreen) {
    // A mark on the backdrop, away from all lettering, made while the menu waits.
    constexpr int kX = 300, kY = 150;
    backend.at(0.5, [this] { io.plotPixel(kX, kY, 1); });
    backend.keyAt(2, kDown);
    backend.keyAt(3, kEscape);
    rally::optionsMenu(game);
    EXPECT_EQ(screen().pixel(kX, kY), 1);

    backend.at(backend.now + 0.5, [this] { io.plotPixel(kX, kY, 1); });
    backend.keyAt(backend.now + 2, kEnter);
    backend.keyAt(backend.now + 3, kEscape);
    backend.keyAt(backend.now + 4, kEscape);
    rally::optionsMenu(game);
    EXPECT_NE(screen().pixel(kX, kY), 1);
}

TEST_F(OptionsMenu, ANewVisitStartsOnTheFirstItem) {
    visit({kDown, kDown, kDown, kEnter, kEscape, kEscape});
    visit({kEscape});
    EXPECT_EQ(highlightedItem(), 1);
}

TEST_F(OptionsMenu, AnOpenPickerUnhighlightsTheMenuAndOverlapsExit) {
    keys({kEnter});
    EXPECT_THROW(rally::optionsMenu(game), testing_support::KeysRanOut);
    for (int item = 1; item <= 6; ++item)
        EXPECT_TRUE(letteringIn(screen(), kItems[item - 1], 0, 8 * item, 7));
    EXPECT_TRUE(letteringIn(screen(), "Select Paddle Color:", 24, 56, 15));
    EXPECT_TRUE(letteringIn(screen(), "Exi", 0, 56, 7));
    // The "t" of "Exit" and the "S" of the heading share one cell: the heading
    // wins where both have a pixel, the rest of the "t" stays grey.
    const auto& t = platform::glyph8x8('t');
    const auto& s = platform::glyph8x8('S');
    int greyLeft = 0;
    for (int r = 0; r < 8; ++r)
        for (int b = 0; b < 8; ++b) {
            const int pixel = screen().pixel(24 + 7 - b, 56 + r);
            if (s[r] & (1u << b)) {
                EXPECT_EQ(pixel, 15);
            } else if (t[r] & (1u << b)) {
                EXPECT_EQ(pixel, 7);
                ++greyLeft;
            }
        }
    EXPECT_GT(greyLeft, 0);
}

TEST_F(OptionsMenu, TheDelayItemChangesTheCountForTheRun) {
    keys({kUp, kUp, kEnter});
    backend.text("250");
    visit({kEnter, kEscape});
    EXPECT_EQ(session().delayCount, 250);
    EXPECT_EQ(screen().mode, platform::ScreenMode::graphics);
}

}  // namespace
