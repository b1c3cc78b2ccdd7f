// What the match tests share: the game fixture with a level-0 opponent, and ways
// to read back what a match drew and played - filled areas, the ball's disc,
// printed cells, tones.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/platform.h"
#include "rally/shell/shell.h"
#include "support/fake_backend.h"
#include "support/game_fixture.h"
#include "support/screen_text.h"

namespace match_test {

inline const std::string kUp = platform::keys::extended(platform::keys::kScanUp);
inline const std::string kDown = platform::keys::extended(platform::keys::kScanDown);
inline const std::string kEscape(1, platform::keys::kEscape);
inline const std::string kEnter(1, platform::keys::kEnter);

inline constexpr int kBackground = 120;
inline constexpr int kBallColour = 14;

// The game fixture with a player, "Ann", and the opponent the ladder gives
// level 0.
class MatchTest : public testing_support::GameTest {
protected:
    MatchTest() {
        session().playerName = "Ann";
        rally::lookUpOpponent(game);
    }
};

// Every pixel of the rectangle (corners included) is `colour`.
inline testing::AssertionResult areaIs(const platform::Screen& screen, int x1, int y1, int x2, int y2,
                                       int colour) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (screen.pixel(x, y) != colour)
                return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is "
                                                   << int(screen.pixel(x, y)) << ", not " << colour;
    return testing::AssertionSuccess();
}

struct Extent {
    int left, top, right, bottom;
};

// The smallest rectangle holding every pixel of `colour`, if there is one.
inline std::optional<Extent> extentOf(const platform::Screen& screen, int colour) {
    std::optional<Extent> extent;
    for (int y = 0; y < platform::kScreenHeight; ++y)
        for (int x = 0; x < platform::kScreenWidth; ++x) {
            if (screen.pixel(x, y) != colour) continue;
            if (!extent) extent = Extent{x, y, x, y};
            extent->left = std::min(extent->left, x);
            extent->right = std::max(extent->right, x);
            extent->top = std::min(extent->top, y);
            extent->bottom = std::max(extent->bottom, y);
        }
    return extent;
}

struct Point {
    int x, y;
};

// The centre of the yellow disc, the only yellow a match draws during play.
inline std::optional<Point> ballCentre(const platform::Screen& screen) {
    const auto extent = extentOf(screen, kBallColour);
    if (!extent) return std::nullopt;
    return Point{(extent->left + extent->right) / 2, (extent->top + extent->bottom) / 2};
}

using testing_support::letteringIn;
using testing_support::printedAt;

// The frequencies of the playTone calls, in order.
inline std::vector<double> toneFrequencies(const testing_support::FakeBackend& backend) {
    std::vector<double> tones;
    for (const auto& [time, event] : backend.events)
        if (event.rfind("tone ", 0) == 0) tones.push_back(std::stod(event.substr(5)));
    return tones;
}

// first, first + 1, ..., last.
inline std::vector<double> risingTones(int first, int last) {
    std::vector<double> tones;
    for (int f = first; f <= last; ++f) tones.push_back(f);
    return tones;
}

}  // namespace match_test
