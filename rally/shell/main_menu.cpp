// The main loop of the game: the colour fan, the eight-item menu with its
// highlight, the information panel about the ladder, and the keys that move the
// highlight or call the chosen screen. It never returns; the program ends in the
// credits screen.
#include <array>
#include <string>
#include <string_view>

#include "rally/match/match.h"
#include "rally/screens/screens.h"
#include "rally/settings/settings.h"
#include "rally/shell/key_rules.h"
#include "rally/shell/shell.h"

namespace rally {
namespace {

struct MenuItem {
    std::string_view text;
    void (*select)(Game&);
};

void selectOnePlayer(Game& game) {
    titleWipe(game);
    onePlayerMatch(game);
}
void selectTwoPlayer(Game& game) {
    game.io.setTextColour(7);
    twoPlayerMatch(game);
}
void selectExit(Game& game) { creditsScreen(game); }

// Item n (from 1) is drawn at y = 8n.
constexpr std::array<MenuItem, 8> kItems{{
    {"One Player", selectOnePlayer},
    {"Two Player", selectTwoPlayer},
    {"Change Name", enterPlayer},
    {"Enter Password", passwordEntry},
    {"Options", optionsMenu},
    {"Help", helpPages},
    {"Demo", demoMatch},
    {"Exit", selectExit},
}};

constexpr std::string_view kHeading = "Vantro sports ponG";
constexpr std::int16_t kItemColour = 7;
constexpr std::int16_t kHighlightColour = 14;
constexpr std::int16_t kHeadingColour = 15;
constexpr int kPanelColour = 12;
// Left in force for the screens the menu calls (the two-player match sets 7).
constexpr int kColourForScreens = 4;

enum class MenuKey { ignored, credits, select, previous, next };

MenuKey menuKeyAction(const std::string& key) {
    using namespace platform::keys;
    static const KeyRules<MenuKey> rules(MenuKey::ignored, {
        {std::string(1, kEscape), MenuKey::credits},
        {std::string(1, kBlank), MenuKey::select},
        {std::string(1, kEnter), MenuKey::select},
        {",", MenuKey::previous},
        {"<", MenuKey::previous},
        {extended(kScanUp), MenuKey::previous},
        {".", MenuKey::next},
        {">", MenuKey::next},
        {extended(kScanDown), MenuKey::next},
    });
    return rules.actionFor(key);
}

// The item numbered `choice`, or none when it is not a whole number 1 to 8.
const MenuItem* itemAt(float choice) {
    for (std::size_t i = 0; i < kItems.size(); ++i) {
        if (choice == static_cast<float>(i + 1)) return &kItems[i];
    }
    return nullptr;
}

std::int16_t itemY(float choice) { return static_cast<std::int16_t>(8 * choice); }

// 520 rays from the top-left corner, to every pixel of the right edge and then
// of the bottom edge; together they cover the whole screen.
void drawColourFan(platform::Platform& io) {
    float colour = 144;
    auto step = [&colour] {
        colour += 1;
        if (colour == 256) colour = 145;
    };
    for (int y = 0; y <= 199; ++y) {
        step();
        io.drawLine(0, 0, 319, y, colour);
    }
    for (int x = 0; x <= 319; ++x) {
        step();
        io.drawLine(0, 0, x, 199, colour);
    }
}

void wrapMenuChoice(SessionState& session) {
    if (session.menuChoice == 9) session.menuChoice = 1;
    if (session.menuChoice == 0) session.menuChoice = 8;
}

void drawItems(Game& game) {
    drawBitmapText(game, kHeading, 0, 0, kHeadingColour);
    for (std::size_t i = 0; i < kItems.size(); ++i) {
        drawBitmapText(game, kItems[i].text, 0, static_cast<std::int16_t>(8 * (i + 1)),
                       kItemColour);
    }
}

void drawPanel(Game& game) {
    platform::Platform& io = game.io;
    const SessionState& s = game.session;
    io.fillBox(0, 161, 319, 199, 0);
    io.locateCursor(20, 1);
    io.setTextColour(kPanelColour);
    io.printString("Delay:");
    io.printNumber(s.delayCount, true);
    io.printString("Wins this session:");
    io.printNumber(s.level, true);
    io.printString("Next Opponent:");
    io.printString(s.opponentName, true);
    io.printString("Opponent's Password:");
    io.printString(s.opponentPassword, true);
}

void drawHighlight(Game& game) {
    if (const MenuItem* item = itemAt(game.session.menuChoice)) {
        drawBitmapText(game, item->text, 0, itemY(game.session.menuChoice), kHighlightColour);
    }
}

// Drawn over what is on the screen: the items repaint the old highlight's
// letters and the fan shows between them.
void redrawMenu(Game& game) {
    lookUpOpponent(game);
    if (game.session.level >= 25) championScreen(game);
    wrapMenuChoice(game.session);
    drawItems(game);
    drawPanel(game);
    game.io.setTextColour(kColourForScreens);
    drawHighlight(game);
}

// Polls until an item is selected; moves redraw the menu on the way.
void awaitSelection(Game& game) {
    for (;;) {
        switch (menuKeyAction(game.io.pollKey())) {
            case MenuKey::ignored: break;
            case MenuKey::credits: creditsScreen(game);
            case MenuKey::select: return;
            case MenuKey::previous:
                game.session.menuChoice -= 1;
                redrawMenu(game);
                break;
            case MenuKey::next:
                game.session.menuChoice += 1;
                redrawMenu(game);
                break;
        }
    }
}

}  // namespace

void runMainMenu(Game& game) {
    for (;;) {
        drawColourFan(game.io);
        redrawMenu(game);
        awaitSelection(game);
        if (const MenuItem* item = itemAt(game.session.menuChoice)) item->select(game);
    }
}

}  // namespace rally
