/*
 * Feeds made-up command lines to the argument handling inside the test process and compares the
 * status, both output streams and the resulting options with what is expected. The run helper
 * builds the argument vector, passes platform::takeWindowOption to platform::handleCommandLine as
 * the taker of options, and collects the results in an Outcome. The settings test first loads a
 * temporary file into a WindowOptions and hands that to run as the starting point, so that the
 * file's values and the options meet in one object. The last test calls platform::readBoundedWhole
 * directly.
 */
#include "platform/system/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/window/arguments.h"
#include "support/portable.h"

namespace {

// These texts come back word for word in the expected version line, usage and error messages
// below, so a change here has to be made there too.
constexpr platform::ProgramInfo kInfo{"rally", "A game.", "Keys.\n", "[--mute]", "Tabletop 9.9"};

// An empty status means that the command line asked for nothing that ends the program, so it would
// go on to start. 0 follows the version or the help, 2 a refused argument.
struct Outcome {
    std::optional<int> status;
    std::string out;
    std::string err;
    platform::WindowOptions options;
};

Outcome run(std::vector<std::string> arguments, platform::WindowOptions options = {}) {
    arguments.insert(arguments.begin(), "rally");
    std::vector<char*> argv;
    // argv points into the strings of arguments, so it is filled only after the program name was
    // inserted: the insertion may move the strings and would leave earlier pointers dangling.
    for (std::string& a : arguments) argv.push_back(a.data());
    Outcome result;
    result.options = std::move(options);
    // Writes straight into result.options, which already holds the caller's starting options. What
    // the command line does not mention therefore stays as it was passed in.
    const auto take = [&](std::string_view argument, const char* next, std::string& error) {
        return platform::takeWindowOption(argument, next, result.options, error);
    };
    // GoogleTest allows one capture of a stream at a time, so both are ended below before run
    // returns and can be called again.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    result.status = platform::handleCommandLine(static_cast<int>(argv.size()), argv.data(), kInfo, take);
    result.out = testing::internal::GetCapturedStdout();
    result.err = testing::internal::GetCapturedStderr();
    return result;
}

TEST(CommandLine, VersionNamesTheProgramAndWhatItBelongsTo) {
    const Outcome version = run({"--mute", "--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.starts_with("rally (Tabletop 9.9) ")) << version.out;
    EXPECT_TRUE(version.out.ends_with("\n")) << version.out;
    // The first line break is also the last character, so the output is exactly one line.
    EXPECT_EQ(version.out.find('\n'), version.out.size() - 1) << version.out;
}

TEST(CommandLine, ShortAndLongHelpPrintTheSameUsage) {
    const Outcome shortHelp = run({"-h"});
    const Outcome longHelp = run({"--volume", "20", "--help"});
    EXPECT_EQ(shortHelp.status, 0);
    EXPECT_EQ(longHelp.status, 0);
    EXPECT_EQ(shortHelp.out, "Usage: rally [--mute]\nA game.\n\nKeys.\n");
    EXPECT_EQ(longHelp.out, shortHelp.out);
}

TEST(CommandLine, WindowOptionsAreTaken) {
    const Outcome none = run({});
    EXPECT_FALSE(none.status);
    EXPECT_TRUE(none.options.settings.inForce.pauseWhenAway);
    EXPECT_EQ(none.options.settings.inForce.volumePercent, 100);
    EXPECT_FALSE(none.options.settings.inForce.muted);
    EXPECT_EQ(none.options.screenshotFolder, ".");

    const Outcome all = run({"--no-pause", "--volume", "0", "--mute", "--screenshots", "/p/Shots"});
    EXPECT_FALSE(all.status);
    EXPECT_FALSE(all.options.settings.inForce.pauseWhenAway);
    EXPECT_EQ(all.options.settings.inForce.volumePercent, 0);
    EXPECT_TRUE(all.options.settings.inForce.muted);
    EXPECT_EQ(all.options.screenshotFolder, "/p/Shots");
    // The launcher's folder first, then the player's own.
    EXPECT_EQ(run({"--screenshots", "/a", "--screenshots", "b"}).options.screenshotFolder, "b");
    // The upper bound itself is accepted, as 0 was above; 101 is among the refused arguments
    // further down.
    EXPECT_EQ(run({"--volume", "100"}).options.settings.inForce.volumePercent, 100);
}

// The settings file is read first; an option on the command line changes its
// setting for the run, and leaves what the file held as it was.
TEST(CommandLine, TheSettingsFileComesFirstAndTheOptionsOverIt) {
    const auto folder = testing_support::makeTemporaryFolder("rally-window-settings-");
    // Both variables lead to the temporary folder, so that the test finds its own file whichever
    // of them the platform uses, and not the settings of the person running it.
    testing_support::setEnvironment("XDG_CONFIG_HOME", folder.string());
    testing_support::setEnvironment("APPDATA", folder.string());
    constexpr platform::ProgramInfo kKeeping{
        .name = "rally", .settingsFolder = "tabletop", .appDataFolder = "tabletop"};
    std::filesystem::create_directories(folder / "tabletop");
    const auto path = folder / "tabletop" / "settings.toml";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before loadWindowSettings opens it.
    std::ofstream(path) << "volume = 30\nmute = true\nfullscreen = true\npause_when_away = false\n"
                           "window_width = 800\nwindow_height = 600\n";

    platform::WindowOptions fromFile;
    EXPECT_TRUE(platform::loadWindowSettings(kKeeping, fromFile).empty());
    EXPECT_EQ(fromFile.settingsFile, path);
    // The values stand in the order of the struct's fields. The file has no line for the display
    // mode, so sharp is what remains when nothing is said.
    const platform::HostSettings file{30, true, true, platform::DisplayMode::sharp, false, 800, 600};
    EXPECT_EQ(fromFile.settings.file, file);
    EXPECT_EQ(fromFile.settings.inForce.volumePercent, 30);
    EXPECT_TRUE(fromFile.settings.inForce.muted);
    EXPECT_TRUE(fromFile.settings.inForce.fullscreen);
    EXPECT_FALSE(fromFile.settings.inForce.pauseWhenAway);
    EXPECT_EQ(fromFile.settings.inForce.windowWidth, 800);
    EXPECT_EQ(fromFile.settings.inForce.windowHeight, 600);

    // run works on a copy of fromFile. Only the volume in force goes from 30 to 90; the mute from
    // the file still holds, and the file side keeps its 30.
    const Outcome over = run({"--volume", "90"}, fromFile);
    EXPECT_EQ(over.options.settings.inForce.volumePercent, 90);
    EXPECT_TRUE(over.options.settings.inForce.muted);
    EXPECT_EQ(over.options.settings.file, file);

    // Opening the stream again empties the file first, so these two lines are all it holds.
    std::ofstream(path) << "volume = 30\nmute = maybe\n";
    platform::WindowOptions broken;
    const auto problems = platform::loadWindowSettings(kKeeping, broken);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("settings.toml:2: "), std::string::npos) << problems[0];
    // The volume line is valid, yet 100 is in force and not 30: one bad line sets aside the whole
    // file. The path is still remembered.
    EXPECT_EQ(broken.settings.inForce.volumePercent, 100);
    EXPECT_EQ(broken.settingsFile, path);
    std::filesystem::remove_all(folder);
}

TEST(CommandLine, BadArgumentsAreRefusedInOneLine) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // The quoted argument is made printable so that the message stays on one line: an escape byte
    // appears as \x1b and a line break as \n. Valid UTF-8 such as \xc3\xa4 passes unchanged, while
    // a lone \xff is written out.
    const std::vector<Case> cases{
        {{"--volume", "101"}, "rally: --volume needs a percentage from 0 to 100, not '101' (try --help)\n"},
        {{"--volume", "-5"}, "rally: --volume needs a percentage from 0 to 100, not '-5' (try --help)\n"},
        {{"--volume", "5x"}, "rally: --volume needs a percentage from 0 to 100, not '5x' (try --help)\n"},
        {{"--volume"}, "rally: --volume needs a percentage from 0 to 100 (try --help)\n"},
        {{"--screenshots"}, "rally: --screenshots needs a folder (try --help)\n"},
        {{"--screenshots", ""}, "rally: --screenshots needs a folder, not '' (try --help)\n"},
        {{"--mute", "--loud"}, "rally: unknown argument '--loud' (try --help)\n"},
        {{"a\x01"}, "rally: unknown argument 'a\\x01' (try --help)\n"},
        {{"--\x1b]0;title\x07\n"}, "rally: unknown argument '--\\x1b]0;title\\x07\\n' (try --help)\n"},
        {{"--lautst\xc3\xa4rke"}, "rally: unknown argument '--lautst\xc3\xa4rke' (try --help)\n"},
        {{"--volume", "\x1b[2J\xff"},
         "rally: --volume needs a percentage from 0 to 100, not '\\x1b[2J\\xff' (try --help)\n"},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.arguments);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(r.out, "");
    }
}

// The one reading of an option's whole number, for --volume, --scale and the
// network's ports alike.
TEST(CommandLine, ABoundedWholeNumberIsDigitsWithinItsBounds) {
    struct Case {
        const char* text;
        int lowest;
        int highest;
        std::optional<int> number;
    };
    // Both the number of digits and the value count. 99999 has as many digits as 65535 and fails
    // by its value; 9999999999 has ten, like 2147483647, so counting digits alone would let it
    // through.
    const Case cases[] = {
        {"0", 0, 100, 0},
        {"100", 0, 100, 100},
        {"101", 0, 100, std::nullopt},
        {"007", 0, 100, 7},             // as many digits as 100 has
        {"0100", 0, 100, std::nullopt},  // one more
        {"", 0, 100, std::nullopt},
        {"-1", 0, 100, std::nullopt},
        {"+5", 0, 100, std::nullopt},
        {" 5", 0, 100, std::nullopt},
        {"5 ", 0, 100, std::nullopt},
        {"5x", 0, 100, std::nullopt},
        {"1e2", 0, 100, std::nullopt},
        {"\xd9\xa3", 0, 100, std::nullopt},  // a digit of another script
        {"0", 1, 9, std::nullopt},
        {"1", 1, 9, 1},
        {"9", 1, 9, 9},
        {"10", 1, 9, std::nullopt},
        {"0", 0, 65535, 0},
        {"65535", 0, 65535, 65535},
        {"65536", 0, 65535, std::nullopt},
        {"99999", 0, 65535, std::nullopt},
        {"0", 1, 65535, std::nullopt},
        {"2147483647", 0, 2147483647, 2147483647},
        {"9999999999", 0, 2147483647, std::nullopt},  // beyond an int, never thrown
        {"99999999999999999999", 0, 65535, std::nullopt},
    };
    for (const Case& c : cases) {
        // All rows share one expectation, so the trace is what tells which text and bounds failed.
        SCOPED_TRACE(std::string("'") + c.text + "' in " + std::to_string(c.lowest) + ".." + std::to_string(c.highest));
        EXPECT_EQ(platform::readBoundedWhole(c.text, c.lowest, c.highest), c.number);
    }
}

}  // namespace
