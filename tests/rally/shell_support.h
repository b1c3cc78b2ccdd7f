// Test rig for the shell and presentation screens: a game on the fake backend,
// whose actions check the screen at chosen virtual times, and readers that turn
// pixels back into text (8 x 8 cells of the text grid, and bitmap lettering at any
// position) so that tests can compare what is on the screen with plain strings.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "rally/shell/session.h"
#include "support/fake_backend.h"
#include "support/portable.h"
#include "support/screen_text.h"

namespace shell_testing {

struct Rig {
    testing_support::FakeBackend backend;
    platform::Platform io{backend, "RALLY"};
    rally::Game game{{}, io};

    const platform::Screen& screen() const { return io.screen(); }

    // The session as start-up leaves it before the player entry.
    void setStartDefaults() {
        auto& s = game.session;
        s.paddleColour = 54;
        s.backgroundColour = 120;
        s.menuChoice = 1;
        s.delayCount = 400;
    }

    // Runs a screen that ends the program; the exit status, or none when the
    // screen returned.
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

// --- Reading text back from pixels -----------------------------------------

using testing_support::bitmapText;
using testing_support::cellAt;
using testing_support::cellText;
using testing_support::gridText;
using testing_support::inkIn;

// --- A scratch current directory ---------------------------------------------

// Makes a fresh directory the current one for the test's life ("delay.txt" is
// read from there) and goes back afterwards.
class ScratchDirectory {
public:
    ScratchDirectory() : previous_(std::filesystem::current_path()) {
        path_ = testing_support::makeTemporaryFolder("rally-shell-");
        std::filesystem::current_path(path_);
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

// Keys typed as a line and ended with Enter, from `atMs` on, 1 ms apart.
inline void typeLine(testing_support::FakeBackend& backend, double atMs, const std::string& line) {
    backend.textAt(atMs, line);
    backend.keyAt(atMs + static_cast<double>(line.size()), std::string(1, platform::keys::kEnter));
}

}  // namespace shell_testing
