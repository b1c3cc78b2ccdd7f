// What the shell and presentation screens' tests share: the game rig, whose
// backend's actions check the screen at chosen virtual times, the readers that
// turn pixels back into text (8 x 8 cells of the text grid, and bitmap lettering
// at any position), a scratch current directory and typed lines.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/platform.h"
#include "support/fake_backend.h"
#include "support/game_fixture.h"
#include "support/portable.h"
#include "support/screen_text.h"

namespace shell_testing {

using testing_support::GameRig;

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
