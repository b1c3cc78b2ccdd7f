// The delay screen's tips. Its question and its judgement of an answer are the
// delay rule it shares with pacer (pacer/delay_rule.h).
#pragma once

#include <array>
#include <string_view>

namespace rally {

// Rows 2 to 12: pacer's tips and the line that names it.
inline constexpr std::array<std::string_view, 11> kDelayTips{
    "Tips on delay:",
    "Faster computer, higher delay",
    "No delay under 100 or over 32000",
    "For higher levels (greater than 22), a delay higher than 200 is recommended",
    "To permanently set delay, use PACER included in the .zip file",
    "If the ball is too fast or slow, change the delay again. Experiment to",
    "        find a delay that is right for your computer. This varies on the",
    "        speed of your computer. ",
    "Did the Vantro Sports intro seem fast or slow? Use the red scrolly thing",
    "        to determine the delay YOU need for VantroPong to work properly!",
    "0 to exit and keep old delay",
};

}  // namespace rally
