// The option picker: a heading and a column of choices under the options menu,
// a yellow highlight moved with the arrows, Enter or space to store, Escape to
// leave without storing.
#include "rally/settings/pickers.h"

#include "rally/settings/choice_keys.h"
#include "rally/shell/shell.h"

namespace rally {
namespace {

constexpr std::int16_t kHeadingColour = 15;
constexpr std::int16_t kChoiceColour = 7;
constexpr std::int16_t kHighlightColour = 14;

std::int16_t choiceY(std::size_t number) {  // number from 1
    return static_cast<std::int16_t>(kPickerHeadingY + 8 * number);
}

// Every choice in grey first, so moving the highlight needs no erasing: the same
// letters are drawn over themselves.
void drawChoices(Game& game, const Picker& picker, float highlight) {
    for (std::size_t k = 1; k <= picker.choices.size(); ++k)
        drawBitmapText(game, picker.choices[k - 1].text, kPickerX, choiceY(k), kChoiceColour);
    auto highlighted = static_cast<std::size_t>(highlight);
    drawBitmapText(game, picker.choices[highlighted - 1].text, kPickerX, choiceY(highlighted),
                   kHighlightColour);
}

}  // namespace

float wrapPickerHighlight(float highlight, std::size_t count) {
    const auto last = static_cast<float>(count);
    if (highlight == 0) return last;
    if (highlight == last + 1) return 1;
    // Only a move one past either end can leave the range; anything else would be
    // a caller's slip, and it must not pick a choice that does not exist.
    if (highlight < 1 || highlight > last) return 1;
    return highlight;
}

void storeSetting(SessionState& session, SettingField field, float value) {
    switch (field) {
        case SettingField::paddleColour:
            session.paddleColour = static_cast<std::int16_t>(value);
            return;
        case SettingField::ballSpeed: session.ballSpeed = value; return;
        case SettingField::serveMode: session.serveMode = value; return;
        case SettingField::paddleSpeed: session.paddleSpeed = value; return;
        case SettingField::backgroundColour: session.backgroundColour = value; return;
    }
}

void optionPicker(Game& game, const Picker& picker, float& highlight) {
    if (highlight == 0) highlight = 1;
    drawBitmapText(game, picker.heading, kPickerX, kPickerHeadingY, kHeadingColour);
    for (;;) {
        highlight = wrapPickerHighlight(highlight, picker.choices.size());
        drawChoices(game, picker, highlight);
        switch (awaitChoiceKey(game.io)) {
            case ChoiceKey::leave: return;
            case ChoiceKey::choose: {
                auto chosen = static_cast<std::size_t>(highlight);
                storeSetting(game.session, picker.field, picker.choices[chosen - 1].value);
                return;
            }
            case ChoiceKey::up: highlight -= 1; break;
            case ChoiceKey::down: highlight += 1; break;
            case ChoiceKey::none: break;
        }
    }
}

}  // namespace rally
