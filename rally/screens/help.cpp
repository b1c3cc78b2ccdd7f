// The four help pages, each on the same double fan of dark greys, one key each.
#include <array>
#include <span>
#include <string_view>

#include "rally/screens/screens.h"
#include "rally/shell/shell.h"

namespace rally {
namespace {

// The text is a view, so it must point at storage that outlives the page tables; the string
// literals below do.
struct HelpLine {
    std::int16_t y;
    std::string_view text;
};

// The array size is written out by hand: a line added without raising it fails to compile, while
// one removed without lowering it leaves an empty entry at row 0.
constexpr std::array<HelpLine, 5> kContents{{
    {0, "Help Contents"},
    {8, "I.   Gameplay"},
    {16, "II.  Options"},
    {24, "III. Other"},
    {188, "Any key to continue"},
}};

// Rows go up by 8 within a paragraph and by 16 between paragraphs, as from 40 to 56.
constexpr std::array<HelpLine, 20> kGameplay{{
    {0, "I. Gameplay"},
    {8, "Gameplay is controlled in one player"},
    {16, "mode using the up and down arrows."},
    {24, "In two player mode, the second"},
    {32, "player uses Keypad 8 and Keypad 2"},
    {40, "with NumLock on."},
    {56, "Passwords: Passwords are only"},
    {64, "activated if you use ALL CAPS and"},
    {72, "type the right code word. Quill &"},
    {80, "VantroMan don't have passwords."},
    {96, "The wins this session is like a"},
    {104, "level counter. If you use a pass-"},
    {112, "word, you can jump to another level."},
    {120, "During the game you can press P to"},
    {128, "pause the game."},
    {136, "At any screen, you can press Esc"},
    {144, "to jump back to the previous"},
    {152, "screen. On the main screen, this"},
    {160, "is a quick way of exiting."},
    {188, "Any key to continue"},
}};

constexpr std::array<HelpLine, 6> kOptions{{
    {0, "II. Options"},
    {8, "You can change your paddle"},
    {16, "color, the ball server, the"},
    {24, "ball speed, the background"},
    {32, "color, and your paddle speed"},
    {40, "through the options menu."},
}};

constexpr std::array<HelpLine, 5> kMoreHelp{{
    {0, "Need more help?"},
    {16, "http://www.vantro.example"},
    {24, "              /games/pong/"},
    {48, "Or email us at:"},
    {56, "help@vantro.example"},
}};

// Pages appear in this order. Spans let tables of 5, 20, 6 and 5 lines share one array without
// being copied.
constexpr std::array<std::span<const HelpLine>, 4> kPages{
    kContents, kGameplay, kOptions, kMoreHelp};

// Two fans swept left to right together, from the bottom centre and the top
// centre; pair x has colour 16 + ((x + 1) mod 9).
void drawGreyFans(platform::Platform& io) {
    float colour = 16;
    for (int x = 0; x <= 319; ++x) {
        colour += 1;
        // Wrapping before the draw keeps 25 off the screen: x = 7 draws in 24, x = 8 in 16. Small
        // whole numbers are exact in a float, so the equality test holds.
        if (colour == 25) colour = 16;
        io.drawLine(159, 199, x, 0, colour);
        io.drawLine(159, 0, x, 199, colour);
    }
}

void showPage(Game& game, std::span<const HelpLine> page) {
    game.io.clearScreen();
    drawGreyFans(game.io);
    // Text has to follow the fans, whose rays would otherwise run over the letters.
    for (const HelpLine& line : page) drawBitmapText(game, line.text, 0, line.y, 15);
    game.io.waitForKey();
}

}  // namespace

// Nothing is cleared after the fourth page's key, so that page is still on the screen when the
// caller resumes.
void helpPages(Game& game) {
    for (std::span<const HelpLine> page : kPages) showPage(game, page);
}

}  // namespace rally
