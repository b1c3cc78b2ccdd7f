/*
 * Checks how the settings text becomes HostSettings and goes back again. readHostSettings turns
 * text into settings, a list of one-line problems and the entries it did not take, and
 * hostSettingsText writes them out, so many tests feed the output of one to the other. The table
 * from hostSettingKeys drives the tests that hold reader, writer, help text and manual page to the
 * same keys and values. The RunSettings tests cover the two sets of a run, where keep carries one
 * changed setting from the set in force to the file's set. The path tests set environment
 * variables, which belong to the whole process.
 */
#include "platform/host_settings/host_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <variant>

#include "support/portable.h"
#include "support/text_files.h"

namespace platform {
namespace {

TEST(HostSettings, AMissingOrEmptyFileIsTheDefaults) {
    // The reader is handed text, not a path to open, so empty text covers both cases. The second
    // argument is the name that problems begin with.
    auto read = readHostSettings("", "settings.toml");
    EXPECT_EQ(read.settings, HostSettings{});
    EXPECT_TRUE(read.problems.empty());
}

TEST(HostSettings, EveryKeyIsRead) {
    auto read = readHostSettings(
        "volume = 35\nmute = true\nfullscreen = true\ndisplay = \"crt\"\npause_when_away = false\n"
        "window_width = 1280\nwindow_height = 960\nnotices = false\n",
        "s.toml");
    // Filled by position, so the values must follow the order of the fields: volume, mute,
    // fullscreen, display, pause, width, height, notices.
    HostSettings expected{35, true, true, DisplayMode::crt, false, 1280, 960, false};
    EXPECT_EQ(read.settings, expected);
    EXPECT_TRUE(read.problems.empty());
}

TEST(HostSettings, WhatIsWrittenReadsBackTheSame) {
    // The second set includes volume 0, the lowest value accepted, which must not be mistaken for
    // an absent one.
    for (HostSettings s : {HostSettings{}, HostSettings{0, true, true, DisplayMode::smooth, false, 640, 480, false}}) {
        auto read = readHostSettings(hostSettingsText(s), "s.toml");
        EXPECT_EQ(read.settings, s);
        EXPECT_TRUE(read.problems.empty());
    }
}

TEST(HostSettings, AFileThatDoesNotParseIsIgnoredWholeWithOneLineNamingItsLine) {
    // The error is on the third line, but the two good lines before it are dropped as well: a file
    // that does not parse never gives half its settings.
    auto read = readHostSettings("volume = 20\nmute = true\nfullscreen = = true\n", "/home/p/s.toml");
    EXPECT_EQ(read.settings, HostSettings{});
    ASSERT_EQ(read.problems.size(), 1u);
    // rfind with position 0 can match only at the very start, so this asks whether the problem
    // begins with the file name and line.
    EXPECT_EQ(read.problems[0].rfind("/home/p/s.toml:3: ", 0), 0u) << read.problems[0];
    EXPECT_NE(read.problems[0].find("the file is ignored"), std::string::npos);
    EXPECT_EQ(read.problems[0].find('\n'), std::string::npos);
}

TEST(HostSettings, ABadValueKeepsItsDefaultAndNamesFileKeyAndLine) {
    struct Case {
        const char* line;
        const char* key;
    };
    // The values fail by range, by type or by name. 101 and -1 lie just outside 0 to 100, 50.5 is
    // not rounded, and 1 or 0 does not pass for true or false.
    for (const Case& c : {Case{"volume = 101", "volume"}, Case{"volume = -1", "volume"},
                          Case{"volume = 50.5", "volume"}, Case{"volume = \"loud\"", "volume"},
                          Case{"mute = 1", "mute"}, Case{"fullscreen = \"yes\"", "fullscreen"},
                          Case{"display = \"blurry\"", "display"}, Case{"display = 2", "display"},
                          Case{"pause_when_away = 0", "pause_when_away"}, Case{"notices = \"no\"", "notices"},
                          Case{"window_width = 99999", "window_width"}, Case{"window_height = -3", "window_height"}}) {
        auto read = readHostSettings(std::string("# the host's settings\n") + c.line + "\n", "s.toml");
        EXPECT_EQ(read.settings, HostSettings{}) << c.line;
        ASSERT_EQ(read.problems.size(), 1u) << c.line;
        EXPECT_EQ(read.problems[0].rfind("s.toml:2: " + std::string(c.key) + " must be ", 0), 0u) << read.problems[0];
        EXPECT_NE(read.problems[0].find("its default stands"), std::string::npos);
    }
}

TEST(HostSettings, ABadValueLeavesTheOthersAsTheyAre) {
    // The bad value sits between two good ones, which shows that reading goes on after a refusal.
    auto read = readHostSettings("volume = 40\nmute = 3\nfullscreen = true\n", "s.toml");
    HostSettings expected;
    expected.volumePercent = 40;
    expected.fullscreen = true;
    EXPECT_EQ(read.settings, expected);
    EXPECT_EQ(read.problems.size(), 1u);
}

TEST(HostSettings, AnUnknownKeyIsNamedAndTheRestRead) {
    // The misspelt key must not reach the volume, which stays 10 and does not become 20.
    auto read = readHostSettings("volume = 10\nvolumme = 20\n", "s.toml");
    EXPECT_EQ(read.settings.volumePercent, 10);
    ASSERT_EQ(read.problems.size(), 1u);
    EXPECT_EQ(read.problems[0], "s.toml:2: unknown setting volumme ignored");
}

// Files that once tripped TOML++'s own checks (an assertion, a case it took
// for unreachable) or its writer: each is refused in one line, or read and
// written back to the same, never a crash (the sanitize preset sees it).
TEST(HostSettings, FilesThatTrippedTheTomlLibraryReadSafely) {
    struct Case {
        const char* what;
        std::string text;
        FileFound found;
    };
    // The second text is split into two literals because e is a hexadecimal digit: written
    // together, the compiler would take it as part of the \xb2 escape.
    const Case cases[]{
        {"an array closed by a brace", "volume = [2, }\n", FileFound::notWhole},
        {"a key with a character TOML++ does not list", "volu\xd1\xb2" "e = 20\n", FileFound::notWhole},
        {"\u00e9 in a quoted key", "\"caf\xc3\xa9\" = 1\n", FileFound::whole},
        {"a string holding three quotes", "later = \"\"\"a'''b\"\"\"\n", FileFound::whole},
        {"a key holding an apostrophe", "\"it's\" = 1\n", FileFound::notWhole},
    };
    for (const Case& c : cases) {
        const HostSettingsRead read = readHostSettings(c.text, "s.toml");
        EXPECT_EQ(read.found, c.found) << c.what;
        // Files found whole have a problem to report too, since the keys they hold are not
        // settings.
        EXPECT_FALSE(read.problems.empty()) << c.what;
        if (read.found != FileFound::whole) continue;
        // run() takes the entries the reader did not know along with the settings, so the writer
        // can put them back and the second read finds the same ones.
        const HostSettingsRead back = readHostSettings(hostSettingsText(read.run()), "s.toml");
        EXPECT_EQ(back.found, FileFound::whole) << c.what;
        EXPECT_EQ(back.untaken, read.untaken) << c.what;
    }
}

// The file's opening comment says what it is in a player's words: whose
// window and sound settings, where they live, and that the program writes it.
TEST(HostSettingsText, TheFileOpensWithWhatItIsAndWhereItLives) {
    const SettingsHome desktop{.program = "Tabletop", .place = "~/.config/tabletop/settings.toml"};
    const std::string text = hostSettingsText(HostSettings{}, {}, desktop);
    EXPECT_TRUE(text.starts_with("# Tabletop's window and sound settings, kept between runs in\n"
                                 "# ~/.config/tabletop/settings.toml.\n"
                                 "# Tabletop writes this file itself when a setting is changed in its window.\n"))
        << text;
    // The word host belongs to the code and has no place in a text meant for players.
    EXPECT_EQ(text.find("host"), std::string::npos) << text;
    // The opening lines must remain TOML comments, or the program could not read its own file.
    EXPECT_EQ(readHostSettings(text, "s.toml").found, FileFound::whole);
}

// The browser's stored copy names only what applies there, and what the
// browser does not use it neither takes nor writes: only keeps as found.
TEST(HostSettingsText, TheBrowsersCopyNamesOnlyWhatAppliesThereAndKeepsTheRestAsFound) {
    const SettingsHome page{.program = "Tabletop", .place = "this browser's storage for the page", .browser = true};
    const std::string none = hostSettingsText(HostSettings{}, {}, page);
    // The bare double dash catches any command line option, also one that is not listed here by
    // name.
    for (const char* absent : {"--volume", "--fullscreen", "--window", "--display", "--no-pause", "--scale", "--",
                               "pause_when_away", "window_width", "window_height", "its window"})
        EXPECT_EQ(none.find(absent), std::string::npos) << absent << " in:\n" << none;
    for (const char* present : {"volume = 100", "mute = false", "display = \"sharp\"", "Ctrl+F10", "on the page"})
        EXPECT_NE(none.find(present), std::string::npos) << present << " not in:\n" << none;

    // On the desktop a window_height of -5 would be refused with a problem. Here it is kept
    // without being judged.
    const HostSettingsRead read =
        readHostSettings("volume = 40\npause_when_away = false\nwindow_width = 800\nwindow_height = -5\n", "k", page);
    // The streamed problems[0] is evaluated only when the check fails, and then the list has an
    // entry to show.
    EXPECT_TRUE(read.problems.empty()) << read.problems[0];  // not the browser's to judge
    EXPECT_EQ(read.settings.volumePercent, 40);
    // The text says false, but the setting does not apply in the browser, so the default stands in
    // the settings while the line itself is kept for writing.
    EXPECT_TRUE(read.settings.pauseWhenAway);
    const std::string kept = hostSettingsText(read.run(), page);
    // The line breaks on both sides make sure each entry is a whole line of its own and not a
    // mention inside a comment.
    for (const char* line : {"\nvolume = 40\n", "\npause_when_away = false\n", "\nwindow_width = 800\n",
                             "\nwindow_height = -5\n"})
        EXPECT_NE(kept.find(line), std::string::npos) << line << " not in:\n" << kept;
    // Read without a home, so the desktop's rules apply: the pause and width entries that the
    // browser only carried along take effect again. The height of -5 is a bad value here, so the
    // list of problems is left out of the checks.
    const HostSettingsRead back = readHostSettings(kept, "k");  // as the desktop would read it
    EXPECT_FALSE(back.settings.pauseWhenAway);
    EXPECT_EQ(back.settings.windowWidth, 800);
}

TEST(HostSettings, DisplayModesCycleAndHaveNames) {
    EXPECT_EQ(nextDisplayMode(DisplayMode::sharp), DisplayMode::smooth);
    EXPECT_EQ(nextDisplayMode(DisplayMode::smooth), DisplayMode::crt);
    EXPECT_EQ(nextDisplayMode(DisplayMode::crt), DisplayMode::sharp);
    for (auto mode : {DisplayMode::sharp, DisplayMode::smooth, DisplayMode::crt})
        EXPECT_EQ(displayModeNamed(displayModeName(mode)), mode);
    // Names are matched exactly, capitals included, and an unknown one gives no mode instead of a
    // default.
    EXPECT_EQ(displayModeNamed("Sharp"), std::nullopt);
}

// A value of `key`'s kind that is not its default, as the file writes it.
std::string otherValue(const HostSettingKey& key, HostSettings& settings) {
    // key.field is a variant of member pointers, one alternative for each type of setting. The
    // visitor changes that field of settings in place and returns the same value in TOML spelling,
    // so the caller gets both from one call.
    return std::visit(
        [&](auto field) -> std::string {
            auto& value = settings.*field;
            using Value = std::decay_t<decltype(value)>;
            // The branches must be if constexpr, since each one compiles only for its own type: an
            // int, for instance, cannot be given to nextDisplayMode.
            if constexpr (std::is_same_v<Value, bool>) {
                value = !value;
                return value ? "true" : "false";
            } else if constexpr (std::is_same_v<Value, int>) {
                // Taking the top of the range also shows that the bound itself is accepted.
                value = key.highest;
                return std::to_string(value);
            } else {
                value = nextDisplayMode(value);
                return "\"" + std::string(displayModeName(value)) + "\"";
            }
        },
        key.field);
}

// Each row of the table reads its key into its own field alone, the writer
// writes it back, and keep takes it with the change it belongs to.
TEST(HostSettingKeys, EachKeyReadsWritesAndKeepsItsOwnField) {
    // With an empty table the loop below would pass without checking a thing.
    ASSERT_FALSE(hostSettingKeys().empty());
    for (const HostSettingKey& key : hostSettingKeys()) {
        HostSettings expected;
        // otherValue also changes expected, so the comparison after reading covers the whole
        // struct: the key's field has the new value and the others keep their defaults.
        const std::string line = std::string(key.key) + " = " + otherValue(key, expected);
        auto read = readHostSettings(line + "\n", "s.toml");
        EXPECT_EQ(read.settings, expected) << line;
        EXPECT_TRUE(read.problems.empty()) << line;
        EXPECT_NE(hostSettingsText(expected).find("\n" + line + "\n"), std::string::npos) << line;
        // The file's set starts from the defaults and the set in force from the changed value, so
        // the field can match afterwards only if keep copied it.
        RunSettings run{{}, expected};
        run.keep(key.which);
        EXPECT_EQ(std::visit([&](auto field) { return run.file.*field == expected.*field; }, key.field), true)
            << line;
        EXPECT_NE(hostSettingsHelp().find("  " + std::string(key.key) + " = " + valuesOf(key)), std::string::npos)
            << key.key;
    }
}

// The manual page's SETTINGS section, its font changes and escapes taken out.
std::string manualSettings() {
    const std::string page = testing_support::readWholeFile(std::string(TEST_SOURCE_DIR) + "/../docs/man/rally.6");
    const std::size_t start = page.find(".SH SETTINGS");
    // The search for the next heading starts one character on, or it would find this heading
    // again. If SETTINGS is the last section, the length runs past the end and substr cuts it
    // there. If there is no such heading, substr throws and the test fails.
    const std::string section = page.substr(start, page.find(".SH ", start + 1) - start);
    std::string text;
    for (std::size_t i = 0; i < section.size(); ++i) {
        // A font change is three characters, so \fBvolume\fR becomes volume. This has to come
        // before the check for a single backslash, which would leave the letters fB in the text.
        if (section[i] == '\\' && i + 2 < section.size() && section[i + 1] == 'f') {
            i += 2;
            continue;
        }
        // Only the backslash goes and the character it escapes stays, so 0\-100 becomes 0-100.
        if (section[i] == '\\' || section[i] == '"') continue;
        // Takes back a space already copied in front of a comma, so that the search for a key
        // after a comma finds one spelling only.
        if (section[i] == ',' && text.ends_with(' ')) text.pop_back();
        if (section[i] != ' ' || !text.ends_with(' ')) text += section[i];
    }
    return text;
}

TEST(HostSettingKeys, TheManualPageNamesEachKeyAndItsValues) {
    const std::string manual = manualSettings();
    for (const HostSettingKey& key : hostSettingKeys()) {
        // Its entry: ".BR key = values", or with the key it goes with.
        std::size_t entry = manual.find(".BR " + std::string(key.key));
        const std::size_t partner = manual.find(", " + std::string(key.key) + " ");
        // A key that comes second on a shared line has no .BR of its own. From ", b " in ".BR a, b
        // = 1" the backward search finds the start of that line.
        if (entry == std::string::npos && partner != std::string::npos) entry = manual.rfind(".BR ", partner);
        ASSERT_NE(entry, std::string::npos) << key.key << " is missing from rally(6)";
        const std::string line = manual.substr(entry, manual.find('\n', entry) - entry);
        std::string values = valuesOf(key);
        // manualSettings dropped the quotes from the page, so they must go from the expected
        // values as well.
        std::erase(values, '"');
        EXPECT_NE(line.find(" = " + values), std::string::npos) << key.key << ": " << values << " not in: " << line;
    }
}

// The two names differ in their capital, so the expected paths show which one each platform uses.
constexpr ProgramInfo kProgram{.settingsFolder = "tabletop", .appDataFolder = "Tabletop"};

#ifndef _WIN32
TEST(HostSettings, TheFileIsInTheConfigurationFolder) {
    struct Case {
        const char* config;
        const char* home;
        const char* expected;
    };
    // A relative or empty XDG_CONFIG_HOME counts as not set and HOME is tried next. A relative
    // HOME, like a missing one, gives no path at all.
    for (const Case& c : {Case{"/c", "/h", "/c/tabletop/settings.toml"},
                          Case{"relative", "/h", "/h/.config/tabletop/settings.toml"},
                          Case{nullptr, "/h", "/h/.config/tabletop/settings.toml"},
                          Case{nullptr, nullptr, nullptr}, Case{"", "h", nullptr}}) {
        // A null in the table means unset, which is not the same as empty. The final 1 lets setenv
        // replace what the case before left behind.
        c.config ? setenv("XDG_CONFIG_HOME", c.config, 1) : unsetenv("XDG_CONFIG_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        auto path = hostSettingsPath(kProgram);
        if (c.expected)
            EXPECT_EQ(path, std::filesystem::path(c.expected));
        else
            EXPECT_EQ(path, std::nullopt);
    }
}
#else
TEST(HostSettings, TheFileIsInTheRoamingApplicationData) {
    testing_support::setEnvironment("APPDATA", "C:\\Users\\p\\AppData\\Roaming");
    EXPECT_EQ(hostSettingsPath(kProgram),
              std::filesystem::path("C:\\Users\\p\\AppData\\Roaming\\Tabletop\\settings.toml"));
    testing_support::unsetEnvironment("APPDATA");
    EXPECT_EQ(hostSettingsPath(kProgram), std::nullopt);
}
#endif

// The two sets of a run: the command line changes what is in force only, and
// each change made in the game reaches the file alone.
TEST(RunSettings, TheFileTakesOnlyTheSettingThePlayerChanged) {
    struct Case {
        HostSetting which;
        HostSettings expectedFile;
    };
    // The sets differ in each value written out for both, so a setting copied by mistake would
    // show.
    const HostSettings file{30, false, false, DisplayMode::sharp, true, 800, 600};
    const HostSettings inForce{80, true, true, DisplayMode::crt, false, 1024, 768, false};
    // Each row is the file's set with one setting taken from the set in force. windowSize is the
    // one that moves two fields, width and height together.
    const Case cases[]{
        {HostSetting::volume, {80, false, false, DisplayMode::sharp, true, 800, 600}},
        {HostSetting::mute, {30, true, false, DisplayMode::sharp, true, 800, 600}},
        {HostSetting::fullscreen, {30, false, true, DisplayMode::sharp, true, 800, 600}},
        {HostSetting::display, {30, false, false, DisplayMode::crt, true, 800, 600}},
        {HostSetting::pauseWhenAway, {30, false, false, DisplayMode::sharp, false, 800, 600}},
        {HostSetting::windowSize, {30, false, false, DisplayMode::sharp, true, 1024, 768}},
        {HostSetting::notices, {30, false, false, DisplayMode::sharp, true, 800, 600, false}},
    };
    for (const Case& c : cases) {
        RunSettings run{file, inForce};
        run.keep(c.which);
        EXPECT_EQ(run.file, c.expectedFile) << static_cast<int>(c.which);
        // keep copies one way only: what is in force must not change by being saved.
        EXPECT_EQ(run.inForce, inForce) << static_cast<int>(c.which);
    }
}

// Started with --volume 80 --mute on a file of volume 30: toggling fullscreen
// saves the file's volume and mute with it; unmuting and muting again in the
// game then makes the mute the file's too.
TEST(RunSettings, ASaveWritesTheFilesValuesForWhatTheCommandLineSet) {
    HostSettings file;
    file.volumePercent = 30;
    // Both sets start out as the file has them. What the command line gives is then put into
    // inForce alone.
    RunSettings run{file, file};
    run.inForce.volumePercent = 80;
    run.inForce.muted = true;

    run.inForce.fullscreen = true;
    run.keep(HostSetting::fullscreen);
    // The check goes through the written text, so it covers what the next start would read: volume
    // 30, not the 80 in force.
    auto saved = readHostSettings(hostSettingsText(run.file), "s.toml").settings;
    EXPECT_EQ(saved.volumePercent, 30);
    EXPECT_FALSE(saved.muted);
    EXPECT_TRUE(saved.fullscreen);

    run.inForce.muted = false;
    run.keep(HostSetting::mute);
    EXPECT_FALSE(run.file.muted);
    // The value is the same one the command line gave, but this time it was set in the game and
    // kept, so the file takes it. The volume of 80 was never kept and still stays out.
    run.inForce.muted = true;
    run.keep(HostSetting::mute);
    EXPECT_TRUE(run.file.muted);
    EXPECT_EQ(run.file.volumePercent, 30);
}

}  // namespace
}  // namespace platform
