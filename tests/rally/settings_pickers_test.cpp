// The option pickers: their choices and stored values, the wrapping highlight,
// Escape, and how long each picker remembers where its highlight was.
#include <gtest/gtest.h>

#include <vector>

#include "rally/settings/pickers.h"
#include "rally/settings/settings.h"
#include "rally/settings_support.h"

namespace {

using settings_test::kDown;
using settings_test::kEnter;
using settings_test::kEscape;
using settings_test::kSpace;
using settings_test::kUp;
using settings_test::letteringIn;

// A value no choice stores, to tell "stored" from "left alone".
constexpr float kUntouched = -9;

float storedValue(const rally::SessionState& session, int item) {
    switch (item) {
        case 1: return session.paddleColour;
        case 2: return session.ballSpeed;
        case 3: return session.serveMode;
        case 4: return session.paddleSpeed;
        default: return session.backgroundColour;
    }
}

class OptionPicker : public testing_support::GameTest {
protected:
    OptionPicker() { untouchAll(); }
    void untouchAll() {
        session().paddleColour = static_cast<std::int16_t>(kUntouched);
        session().ballSpeed = session().serveMode = session().paddleSpeed = kUntouched;
        session().backgroundColour = kUntouched;
    }
    // Runs the picker of options item `item` (1 to 5).
    void pick(int item, float& highlight, const std::vector<std::string>& codes) {
        for (const auto& code : codes) backend.key(code);
        rally::optionPicker(game, rally::kPickers[static_cast<std::size_t>(item - 1)], highlight);
    }
};

struct PickCase {
    int item;
    float highlightBefore;
    std::vector<std::string> keys;
    float stored;  // kUntouched when nothing may be stored
    float highlightAfter;
};

const PickCase kPicks[] = {
    // First opening: the first choice.
    {1, 0, {kEnter}, 54, 1},
    {2, 0, {kSpace}, 0, 1},
    {3, 0, {kEnter}, 0, 1},
    {4, 0, {kEnter}, 0, 1},
    {5, 0, {kEnter}, 120, 1},
    // Every choice of the paddle colours, by moving down.
    {1, 0, {kDown, kEnter}, 1, 2},
    {1, 0, {kDown, kDown, kEnter}, 9, 3},
    {1, 0, {kDown, kDown, kDown, kEnter}, 4, 4},
    {1, 0, {kDown, kDown, kDown, kDown, kEnter}, 7, 5},
    {1, 0, {kDown, kDown, kDown, kDown, kDown, kSpace}, 13, 6},  // "Hot Pink"
    {1, 6, {kDown, kEnter}, 14, 7},
    {1, 0, {kUp, kEnter}, 2, 8},
    // The wrap at both ends.
    {1, 8, {kDown, kEnter}, 54, 1},
    {2, 0, {kUp, kEnter}, 2, 3},
    {3, 3, {kDown, kSpace}, 0, 1},
    {3, 0, {kUp, kUp, kEnter}, 1, 2},
    // The other pickers' values.
    {2, 0, {kDown, kEnter}, 1, 2},
    {2, 0, {kDown, kDown, kEnter}, 2, 3},  // ball speed "Fast"
    {3, 0, {kDown, kDown, kEnter}, 2, 3},
    {4, 0, {kDown, kEnter}, 1, 2},
    {4, 0, {kUp, kEnter}, 2, 3},  // paddle speed "Slow"
    {5, 0, {kDown, kEnter}, 0, 2},
    {5, 0, {kUp, kEnter}, 140, 3},  // "Bronze"
    // Reopening where the highlight was left.
    {4, 2, {kEnter}, 1, 2},
    // Escape stores nothing but keeps the position reached.
    {1, 0, {kDown, kDown, kEscape}, kUntouched, 3},
    {5, 2, {kUp, kUp, kEscape}, kUntouched, 3},
    {2, 0, {kEscape}, kUntouched, 1},
    // Keys that are not the picker's.
    {2, 0, {"a", "2", ",", platform::keys::extended(platform::keys::kScanRight), kEnter}, 0, 1},
};

TEST_F(OptionPicker, StoresTheHighlightedChoice) {
    for (const auto& [item, before, codes, stored, after] : kPicks) {
        SCOPED_TRACE(testing::Message() << "picker " << item << " from " << before << ", "
                                        << codes.size() << " keys");
        float highlight = before;
        pick(item, highlight, codes);
        EXPECT_EQ(storedValue(session(), item), stored);
        EXPECT_EQ(highlight, after);
        untouchAll();
    }
}

TEST_F(OptionPicker, DrawsTheHeadingAndTheChoicesWithTheHighlight) {
    float highlight = 0;
    pick(1, highlight, {kDown, kDown, kEscape});
    const char* kColours[] = {"Medium Blue", "Dark Blue", "Light Blue", "Red",
                              "Gray",        "Hot Pink",  "Yellow",     "Green"};
    EXPECT_TRUE(letteringIn(screen(), "Select Paddle Color:", 24, 56, 15));
    for (int k = 1; k <= 8; ++k)
        EXPECT_TRUE(letteringIn(screen(), kColours[k - 1], 24, 56 + 8 * k, k == 3 ? 14 : 7));

    struct Heading {
        int item;
        const char* heading;
        const char* choices[3];
    };
    const Heading kOthers[] = {
        {2, "Select Ball Speed:", {"Slow", "Medium", "Fast"}},
        {3, "Select Server:", {"You Serve", "Random Serve", "Computer Serves"}},
        {4, "Your Paddle Speed:", {"Fast", "Medium", "Slow"}},
        {5, "Background Color:", {"Dark Green", "Black", "Bronze"}},
    };
    for (const auto& [item, heading, choices] : kOthers) {
        SCOPED_TRACE(heading);
        io.clearScreen();
        highlight = 0;
        pick(item, highlight, {kUp, kEscape});
        EXPECT_TRUE(letteringIn(screen(), heading, 24, 56, 15));
        for (int k = 1; k <= 3; ++k)
            EXPECT_TRUE(letteringIn(screen(), choices[k - 1], 24, 56 + 8 * k, k == 3 ? 14 : 7));
    }
}

class PickerThroughTheMenu : public testing_support::GameTest {
protected:
    void visit(std::initializer_list<std::string> codes) {
        keys(codes);
        rally::optionsMenu(game);
    }
};

TEST_F(PickerThroughTheMenu, ThePaddleColourPickerReopensWhereItWasLeft) {
    visit({kEnter, kDown, kDown, kDown, kEscape, kEscape});  // left on "Red", nothing stored
    EXPECT_EQ(session().paddleColour, 54);
    EXPECT_EQ(game.paddleColourHighlight, 4);
    visit({kEnter, kDown, kEnter, kEscape});  // reopens on "Red": one down is "Gray"
    EXPECT_EQ(session().paddleColour, 7);
    EXPECT_EQ(game.paddleColourHighlight, 5);
}

TEST_F(PickerThroughTheMenu, TheOtherPickersReopenWhereTheyWereLeftOnlyWithinTheVisit) {
    // Ball speed: down twice and Escape, then reopened in the same visit.
    visit({kDown, kEnter, kDown, kDown, kEscape, kEnter, kEscape, kEscape});
    EXPECT_EQ(session().ballSpeed, 0);
    visit({kDown, kEnter, kDown, kDown, kEscape, kEnter, kEnter, kEscape});
    EXPECT_EQ(session().ballSpeed, 2);
    // A new visit opens on "Slow" although "Fast" is stored; Escape keeps it.
    visit({kDown, kEnter, kEscape, kEscape});
    EXPECT_EQ(session().ballSpeed, 2);
    visit({kDown, kEnter, kEnter, kEscape});
    EXPECT_EQ(session().ballSpeed, 0);
}

TEST_F(PickerThroughTheMenu, EachPickerOfAVisitHasItsOwnHighlight) {
    // Server left on its third choice, then paddle speed opened fresh, then
    // server again where it was left.
    visit({kDown, kDown, kEnter, kUp, kEscape,  // server: "Computer Serves", not stored
           kDown, kEnter, kEnter,               // paddle speed: first choice, "Fast"
           kUp, kEnter, kEnter, kEscape});      // server again: "Computer Serves"
    EXPECT_EQ(session().paddleSpeed, 0);
    EXPECT_EQ(session().serveMode, 2);
}

}  // namespace
