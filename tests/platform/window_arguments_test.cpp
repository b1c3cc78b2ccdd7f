// The window's options on the command line: what each one sets, and the
// values refused, in one line and with status 2, as the other options' are.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/system/command_line.h"
#include "platform/window/arguments.h"

namespace {

using platform::DisplayMode;
using platform::WindowOptions;

// The name here is the prefix expected on every error message below.
constexpr platform::ProgramInfo kInfo{"rally", "A game.", "Keys.\n", "[--scale N]", "Tabletop 9.9"};

// An empty status means the arguments were accepted and the program may go on; a value is the
// status to exit with.
struct Outcome {
    std::optional<int> status;
    std::string err;
    WindowOptions options;
};

// Puts the program's name in front, as argv[0], and runs the real command line handling with the
// window's options hooked in.
Outcome run(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "rally");
    // These pointers lead into the strings of arguments, so that vector must not grow or change
    // from here until the parsing is done.
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    Outcome result;
    // Captures by reference, so each option taken writes straight into result.options, and a later
    // option can overrule an earlier one.
    const auto take = [&](std::string_view argument, const char* next, std::string& error) {
        return platform::takeWindowOption(argument, next, result.options, error);
    };
    // The capture has to surround the call, as the message goes to stderr and is not returned.
    testing::internal::CaptureStderr();
    result.status = platform::handleCommandLine(static_cast<int>(argv.size()), argv.data(), kInfo, take);
    result.err = testing::internal::GetCapturedStderr();
    return result;
}

// The scale stays 0 when none is asked for. A user cannot type that value, since --scale 0 is
// refused below, so 0 can stand for no choice.
TEST(WindowArguments, DefaultsAreASharpWindowOfTheDisplaysOwnSize) {
    const Outcome none = run({});
    EXPECT_FALSE(none.status);
    EXPECT_EQ(none.options.settings.inForce.display, DisplayMode::sharp);
    EXPECT_FALSE(none.options.settings.inForce.fullscreen);
    EXPECT_EQ(none.options.scale, 0);
}

// Where options contradict each other the last one wins, which is why --fullscreen and --window
// are tried in both orders. The largest scale is itself allowed.
TEST(WindowArguments, EachOptionSetsItsField) {
    struct Case {
        std::vector<std::string> arguments;
        std::function<bool(const WindowOptions&)> holds;
        const char* what;
    };
    const std::vector<Case> cases{
        {{"--display", "smooth"}, [](const WindowOptions& o) { return o.settings.inForce.display == DisplayMode::smooth; }, "smooth"},
        {{"--display", "crt"}, [](const WindowOptions& o) { return o.settings.inForce.display == DisplayMode::crt; }, "crt"},
        {{"--display", "crt", "--display", "sharp"},
         [](const WindowOptions& o) { return o.settings.inForce.display == DisplayMode::sharp; },
         "the last --display"},
        {{"--fullscreen"}, [](const WindowOptions& o) { return o.settings.inForce.fullscreen; }, "--fullscreen"},
        {{"--fullscreen", "--window"}, [](const WindowOptions& o) { return !o.settings.inForce.fullscreen; }, "--window after it"},
        {{"--window", "--fullscreen"}, [](const WindowOptions& o) { return o.settings.inForce.fullscreen; }, "--fullscreen after it"},
        {{"--scale", "1"}, [](const WindowOptions& o) { return o.scale == 1; }, "--scale 1"},
        {{"--scale", "3"}, [](const WindowOptions& o) { return o.scale == 3; }, "--scale 3"},
        {{"--scale", std::to_string(platform::kLargestScale)},
         [](const WindowOptions& o) { return o.scale == platform::kLargestScale; },
         "the largest --scale"},
        {{"--mute", "--display", "crt", "--scale", "2", "--fullscreen"},
         [](const WindowOptions& o) {
             // Options with a value are mixed with ones without, so a value wrongly left over or
             // skipped would upset the options after it.
             return o.settings.inForce.muted && o.settings.inForce.display == DisplayMode::crt && o.scale == 2 && o.settings.inForce.fullscreen;
         },
         "all together"},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.arguments);
        EXPECT_FALSE(r.status) << c.what << ": " << r.err;
        EXPECT_TRUE(c.holds(r.options)) << c.what;
    }
}

TEST(WindowArguments, BadValuesAreRefusedInOneLine) {
    const std::string largest = std::to_string(platform::kLargestScale);
    // Built from the constant, so the expected text follows when the limit changes.
    const std::string scaleNeeds = "--scale needs a whole number from 1 to " + largest;
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // A missing value and an empty one are told apart: the bare --display gets the message without
    // its ending, while "" is quoted as ''. Names must match in case, and leading zeros are
    // refused, so 0002 is not read as 2. As --fullscreen takes no value, the word after it is
    // judged as an argument of its own.
    const std::vector<Case> cases{
        {{"--display", "blurry"}, "--display needs sharp, smooth or crt, not 'blurry'"},
        {{"--display", "Sharp"}, "--display needs sharp, smooth or crt, not 'Sharp'"},
        {{"--display", ""}, "--display needs sharp, smooth or crt, not ''"},
        {{"--display"}, "--display needs sharp, smooth or crt"},
        {{"--scale", "0"}, scaleNeeds + ", not '0'"},
        {{"--scale", "-2"}, scaleNeeds + ", not '-2'"},
        {{"--scale", "2.5"}, scaleNeeds + ", not '2.5'"},
        {{"--scale", "x2"}, scaleNeeds + ", not 'x2'"},
        {{"--scale", std::to_string(platform::kLargestScale + 1)},
         scaleNeeds + ", not '" + std::to_string(platform::kLargestScale + 1) + "'"},
        {{"--scale", "0002"}, scaleNeeds + ", not '0002'"},
        {{"--scale"}, scaleNeeds},
        {{"--fullscreen", "yes"}, "unknown argument 'yes'"},
        {{"--volume", "0100"}, "--volume needs a percentage from 0 to 100, not '0100'"},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.arguments);
        // The status is an optional, and an empty one compares unequal to 2, so arguments wrongly
        // accepted fail here without a value being read.
        EXPECT_EQ(r.status, 2) << c.message;
        // The whole of stderr is compared, so any further line would fail as well.
        EXPECT_EQ(r.err, "rally: " + c.message + " (try --help)\n");
    }
}

}  // namespace
