// The options menu: a striped and fanned backdrop, the title, seven items with a
// wrapping highlight; items 1 to 5 open a picker, 6 the delay screen, 7 and
// Escape go back to the main menu. Nothing here is written to disk.
#include "rally/settings/options.h"

#include "platform/services/platform.h"
#include "rally/settings/choice_keys.h"
#include "rally/settings/pickers.h"
#include "rally/settings/settings.h"
#include "rally/shell/shell.h"

namespace rally {
namespace {

constexpr std::int16_t kTitleColour = 15;
constexpr std::int16_t kItemColour = 7;
constexpr std::int16_t kHighlightColour = 14;

// The backdrop colour counter: starts at 103, steps before every line, and runs
// 104 to 144 round and round.
float nextBackdropColour(float colour) {
    colour += 1;
    if (colour == 145) colour = 104;
    return colour;
}

std::int16_t itemY(int item) { return static_cast<std::int16_t>(8 * item); }

void drawItem(Game& game, int item, std::int16_t colour) {
    drawBitmapText(game, kOptionsItems[static_cast<std::size_t>(item - 1)], 0, itemY(item),
                   colour);
}

// Redraws the title and the items over what is there; the grey pass turns the
// previous highlight back to grey.
void drawOptionsMenu(Game& game, float& cursor) {
    cursor = wrapOptionsCursor(cursor);
    drawBitmapText(game, kOptionsTitle, 0, 0, kTitleColour);
    for (int item = 1; item <= kExitItem; ++item) drawItem(game, item, kItemColour);
    drawItem(game, static_cast<int>(cursor), kHighlightColour);
}

// The highlight positions of the pickers that forget theirs when the visit ends.
struct Visit {
    float cursor = 1;
    std::array<float, kPickers.size()> pickerHighlights{};
};

float& highlightFor(Game& game, Visit& visit, int item) {
    const auto index = static_cast<std::size_t>(item - 1);
    if (kPickers[index].highlightLife == HighlightLife::wholeRun)
        return game.paddleColourHighlight;
    return visit.pickerHighlights[index];
}

void runPickerItem(Game& game, Visit& visit, int item) {
    // No menu item is highlighted while the picker is open.
    drawItem(game, item, kItemColour);
    optionPicker(game, kPickers[static_cast<std::size_t>(item - 1)],
                 highlightFor(game, visit, item));
}

}  // namespace

float wrapOptionsCursor(float cursor) {
    if (cursor == 0) return kExitItem;
    if (cursor == kExitItem + 1) return 1;
    return cursor;
}

void optionsBackdrop(Game& game) {
    float colour = 103;
    for (int y = 100; y <= 199; ++y) {
        colour = nextBackdropColour(colour);
        game.io.drawLine(0, y, 319, y, colour);
    }
    for (int x = 0; x <= 319; ++x) {
        colour = nextBackdropColour(colour);
        game.io.drawLine(0, 199, x, 0, colour);
        game.io.drawLine(319, 199, 319 - x, 0, colour);
    }
}

void optionsMenu(Game& game) {
    Visit visit;
    optionsBackdrop(game);
    drawOptionsMenu(game, visit.cursor);
    for (;;) {
        switch (awaitChoiceKey(game.io)) {
            case ChoiceKey::leave: return;
            case ChoiceKey::up: visit.cursor -= 1; break;
            case ChoiceKey::down: visit.cursor += 1; break;
            case ChoiceKey::choose: {
                const int item = static_cast<int>(visit.cursor);
                if (item == kExitItem) return;
                if (item == kDelayItem)
                    delayScreen(game);
                else
                    runPickerItem(game, visit, item);
                optionsBackdrop(game);
                break;
            }
            case ChoiceKey::none: break;
        }
        drawOptionsMenu(game, visit.cursor);
    }
}

}  // namespace rally
