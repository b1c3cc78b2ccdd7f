// The five option pickers as one table, and the one routine that runs any of
// them. The table is the whole difference between the pickers: heading, choices
// with the values they store, the session field written, and whether the
// highlight position outlives one visit of the options menu.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "rally/shell/session.h"

namespace rally {

enum class SettingField { paddleColour, ballSpeed, serveMode, paddleSpeed, backgroundColour };

// Only the paddle colour picker remembers its highlight across visits.
enum class HighlightLife { wholeRun, oneVisit };

struct PickerChoice {
    std::string_view text;
    float value;
};

struct Picker {
    std::string_view heading;
    std::span<const PickerChoice> choices;
    SettingField field;
    HighlightLife highlightLife;
};

inline constexpr std::array<PickerChoice, 8> kPaddleColourChoices{{
    {"Medium Blue", 54},
    {"Dark Blue", 1},
    {"Light Blue", 9},
    {"Red", 4},
    {"Gray", 7},
    {"Hot Pink", 13},
    {"Yellow", 14},
    {"Green", 2},
}};
inline constexpr std::array<PickerChoice, 3> kBallSpeedChoices{{
    {"Slow", 0}, {"Medium", 1}, {"Fast", 2}}};
inline constexpr std::array<PickerChoice, 3> kServerChoices{{
    {"You Serve", 0}, {"Random Serve", 1}, {"Computer Serves", 2}}};
// Listed fast to slow: the stored value counts up from the fastest setting.
inline constexpr std::array<PickerChoice, 3> kPaddleSpeedChoices{{
    {"Fast", 0}, {"Medium", 1}, {"Slow", 2}}};
inline constexpr std::array<PickerChoice, 3> kBackgroundChoices{{
    {"Dark Green", 120}, {"Black", 0}, {"Bronze", 140}}};

// In the order of the options menu's items 1 to 5.
inline constexpr std::array<Picker, 5> kPickers{{
    {"Select Paddle Color:", kPaddleColourChoices, SettingField::paddleColour,
     HighlightLife::wholeRun},
    {"Select Ball Speed:", kBallSpeedChoices, SettingField::ballSpeed, HighlightLife::oneVisit},
    {"Select Server:", kServerChoices, SettingField::serveMode, HighlightLife::oneVisit},
    {"Your Paddle Speed:", kPaddleSpeedChoices, SettingField::paddleSpeed,
     HighlightLife::oneVisit},
    {"Background Color:", kBackgroundChoices, SettingField::backgroundColour,
     HighlightLife::oneVisit},
}};

// Where the picker and its choices are drawn; the heading shares the row of the
// options menu's "Exit" and overlaps its last letter.
inline constexpr std::int16_t kPickerX = 24;
inline constexpr std::int16_t kPickerHeadingY = 56;

// The highlight folded back into 1..count after a move past either end.
float wrapPickerHighlight(float highlight, std::size_t count);

// Writes `value` into the session field `field`.
void storeSetting(SessionState& session, SettingField field, float value);

// Shows `picker` under the options menu and runs it until Escape (nothing
// stored) or Enter / space (the highlighted choice stored). `highlight` is the
// picker's highlight position, 0 before its first opening, updated in place.
void optionPicker(Game& game, const Picker& picker, float& highlight);

}  // namespace rally
