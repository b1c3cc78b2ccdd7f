// The golden shots of tests/golden/: text-screen shots of the headless mode's
// form (25 rows of 80 characters, NAME.txt, and their colours,
// NAME.colours.txt) that were made once by a headless run, looked at and
// committed, so that a test compares what a screen shows with them rather
// than typing the screen's texts out again. They are built into the test
// programs (cmake/golden_shots.cmake).
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "golden_shot_files.h"
#include "support/text_files.h"

namespace testing_support {

// The rows of the golden shot `file` ("pacer_screen.txt").
inline std::vector<std::string> goldenShot(const std::string& file) {
    auto found = kGoldenShotFiles.find(file);
    if (found == kGoldenShotFiles.end()) throw std::runtime_error("no golden shot " + file + " in tests/golden");
    return splitLines(std::string(found->second));
}

}  // namespace testing_support
