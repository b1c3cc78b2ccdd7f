// The one set of values all of the game's screens share, alive for the whole run,
// and the context every screen procedure takes: the session and the platform.
#pragma once

#include <cstdint>
#include <string>

#include "platform/services/platform.h"

namespace rally {

struct SessionState {
    std::string playerName;
    float level = 0;
    std::string opponentName;
    std::string opponentPassword;
    float opponentColour = 0;
    std::int16_t paddleColour = 0;
    float ballSpeed = 0;
    float serveMode = 0;
    float paddleSpeed = 0;
    float backgroundColour = 0;
    std::int32_t delayCount = 0;
    float menuChoice = 0;
};

struct Game {
    SessionState session;
    platform::Platform& io;
    // The paddle colour picker's highlight lives for the whole run; 0 until the
    // picker is first opened.
    float paddleColourHighlight = 0;
};

}  // namespace rally
