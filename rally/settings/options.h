// The options menu's own drawing and its item table, shared by the menu and its
// tests.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "rally/shell/session.h"

namespace rally {

inline constexpr std::string_view kOptionsTitle = "VantrOptions";

// Items 1 to 7 of the options menu, drawn at x = 0, y = 8 x item.
inline constexpr std::array<std::string_view, 7> kOptionsItems{
    "Change Paddle Color", "Change Ball Speed",       "Change Ball Server", "Change Paddle Speed",
    "Change Background Color", "Change Delay Time", "Exit",
};
inline constexpr int kDelayItem = 6;
inline constexpr int kExitItem = 7;

// 100 stripes over rows 100 to 199, then two fans from the bottom corners to the
// top row; between them every pixel is painted.
void optionsBackdrop(Game& game);

// The cursor folded back into 1..7 after a move past either end.
float wrapOptionsCursor(float cursor);

}  // namespace rally
