// A game for the game's own tests: the session and the platform over the fake
// backend, the session seeded by start-up's own defaults (or blank, for the
// tests of start-up itself), and the fixture built on it.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>

#include "platform/services/platform.h"
#include "rally/shell/session.h"
#include "rally/shell/shell.h"
#include "support/fake_backend.h"

namespace testing_support {

enum class Seed {
    startDefaults,  // the session as start-up leaves it once the intro is over
    blank,          // as it is before start-up sets anything
};

struct GameRig {
    explicit GameRig(Seed seed = Seed::startDefaults) {
        if (seed == Seed::startDefaults) rally::setStartDefaults(game.session);
    }
    GameRig(const GameRig&) = delete;
    GameRig& operator=(const GameRig&) = delete;

    FakeBackend backend;
    platform::Platform io{backend, "RALLY"};
    rally::Game game{{}, io};

    rally::SessionState& session() { return game.session; }
    const platform::Screen& screen() const { return io.screen(); }

    // Taps of these keys, one after the other.
    void keys(std::initializer_list<std::string> codes) {
        for (const auto& code : codes) backend.key(code);
    }
    // The next key to come, polled for as a screen would (KeysRanOut when none).
    std::string nextKey() {
        for (;;)
            if (std::string key = io.pollKey(); !key.empty()) return key;
    }
    // Runs a screen that may end the program; the exit status, or none when
    // the screen returned.
    template <typename Screen>
    std::optional<int> runToEnd(Screen screen) {
        try {
            screen(game);
        } catch (const platform::ProgramEnd& end) {
            return end.status;
        }
        return std::nullopt;
    }
};

// The game's test fixture: one game with the start-up defaults, on the
// graphics screen as every screen after the intro finds it.
class GameTest : public testing::Test, public GameRig {
protected:
    GameTest() { io.setGraphicsScreen(); }
};

}  // namespace testing_support
