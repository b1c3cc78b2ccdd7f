// The delay screen's tips and its judgement of an answer.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace rally {

inline constexpr std::int32_t kLowestDelay = 100;
inline constexpr std::int32_t kHighestDelay = 32000;

inline constexpr std::string_view kDelayQuestion = "What delay do you prefer, your Highness?";
inline constexpr std::string_view kDelayTooLow = "Delay lower than 100!";
inline constexpr std::string_view kDelayTooHigh = "Delay higher than 32000!";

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

// 0 leaves quietly; the bounds themselves are allowed.
enum class DelayVerdict { keep, tooLow, tooHigh, accept };

DelayVerdict judgeDelay(std::int32_t answer);

}  // namespace rally
