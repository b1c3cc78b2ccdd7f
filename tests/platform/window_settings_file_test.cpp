// The host's settings file as the window reads and saves it: missing,
// broken, unreadable or not to be written, each one line and the game goes on.
#include "platform/host_settings/settings_file.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <fstream>
#include <functional>

#include "support/portable.h"
#include "support/text_files.h"

namespace platform {
namespace {

// Each test works in a temporary folder of its own, so the player's real settings are never
// touched.
class HostSettingsFile : public ::testing::Test {
protected:
    void SetUp() override { folder = testing_support::makeTemporaryFolder("rally-host-settings-"); }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Binary keeps "\n" as one byte on every platform. The stream is a temporary that closes at
    // the end of the statement, so the content is in the file before the caller reads it.
    static void write(const std::filesystem::path& path, const std::string& content) {
        std::ofstream(path, std::ios::binary) << content;
    }

    std::filesystem::path folder;
};

// The folder around the file is missing too, as on a first start.
TEST_F(HostSettingsFile, AMissingFileIsTheDefaultsWithoutAWord) {
    const auto read = loadHostSettings(folder / "none" / "settings.toml");
    EXPECT_EQ(read.settings, HostSettings{});
    EXPECT_TRUE(read.problems.empty());
}

TEST_F(HostSettingsFile, ASaveMakesTheFolderAndReadsBack) {
    const auto path = folder / "made" / "settings.toml";
    const HostSettings settings{45, true, false, DisplayMode::smooth, false, 1000, 750};
    EXPECT_EQ(saveHostSettings(path, settings), std::nullopt);
    const auto read = loadHostSettings(path);
    EXPECT_EQ(read.settings, settings);
    EXPECT_TRUE(read.problems.empty());
}

TEST_F(HostSettingsFile, ASaveReplacesTheWholeFileAndLeavesNothingBeside) {
    const auto path = folder / "settings.toml";
    write(path, "# mine\nvolume = 20\nmute = true\n");
    EXPECT_EQ(saveHostSettings(path, HostSettings{}), std::nullopt);
    EXPECT_EQ(testing_support::readWholeFile(path),
              hostSettingsText(HostSettings{}, {}, {.place = settingsPlace(path)}));
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(HostSettingsFile, AFileThatDoesNotParseIsNamedWithItsLine) {
    const auto path = folder / "settings.toml";
    write(path, "volume = 20\nmute = yes\n");
    const auto read = loadHostSettings(path);
    EXPECT_EQ(read.settings, HostSettings{});
    ASSERT_EQ(read.problems.size(), 1u);
    EXPECT_EQ(read.problems[0].rfind(pathForMessage(path) + ":2: ", 0), 0u) << read.problems[0];
}

TEST_F(HostSettingsFile, WhatCannotBeReadOrWrittenIsOneLineNamingIt) {
    const auto blocked = folder / "a-file";
    write(blocked, "");
    const auto saved = saveHostSettings(blocked / "settings.toml", HostSettings{});
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->rfind("settings not saved: " + pathForMessage(blocked), 0), 0u) << *saved;
    EXPECT_EQ(saved->find('\n'), std::string::npos);

    const auto read = loadHostSettings(folder);  // a folder where the file should be
    EXPECT_EQ(read.settings, HostSettings{});
    ASSERT_EQ(read.problems.size(), 1u);
    EXPECT_EQ(read.problems[0], pathForMessage(folder) + ": cannot be read (not a regular file); the defaults stand");

    write(folder / "long.toml", std::string(100 * 1024, '#'));
    EXPECT_EQ(loadHostSettings(folder / "long.toml").problems.size(), 1u);
}

#ifndef _WIN32
// The player's own file: a link to it stays and leads to the new content, and
// one nobody may write is refused and left as it was.
TEST_F(HostSettingsFile, ALinkIsFollowedAndAReadOnlyFileRefused) {
    const auto kept = folder / "kept.toml";
    const auto path = folder / "settings.toml";
    write(kept, "volume = 20\n");
    std::filesystem::create_symlink(kept, path);
    EXPECT_EQ(saveHostSettings(path, HostSettings{}), std::nullopt);
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(testing_support::readWholeFile(kept),
              hostSettingsText(HostSettings{}, {}, {.place = settingsPlace(path)}));

    std::filesystem::permissions(kept, std::filesystem::perms::owner_read);
    HostSettings muted;
    muted.muted = true;
    const auto refused = saveHostSettings(path, muted);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->rfind("settings not saved: " + pathForMessage(path) + ": ", 0), 0u) << *refused;
    EXPECT_EQ(testing_support::readWholeFile(kept),
              hostSettingsText(HostSettings{}, {}, {.place = settingsPlace(path)}));
}
#endif

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// A run that started from `read` and changed the mute: what the
// window does at Ctrl+F10.
SettingsFileKeeper::Saved muteAndSave(SettingsFileKeeper& keeper, const HostSettingsRead& read) {
    RunSettings run = read.run();
    run.inForce.muted = !run.inForce.muted;
    run.keep(HostSetting::mute);
    return keeper.save(run);
}

// Each file that was not read whole, then a change: the player's bytes are
// kept aside as they were, the new file reads whole, and the next such file
// goes beside the first, never over it.
TEST_F(HostSettingsFile, AFileNotReadWholeIsKeptAsideByteForByteAtTheFirstSave) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[]{
        {"a typo on a line", "volume = 30\nmute = tru\ndisplay = \"crt\"\n"},
        {"a key written twice", "volume = 30\nvolume = 40\n"},
        {"a number too large", "window_width = 99999999999999999999\n"},
        {"over 64 KiB", "volume = 30\n" + std::string(70 * 1024, '#') + "\n"},
        {"not UTF-8", "volume = 30 # \xff\xfe\n"},
        {"a key that cannot be written back", "volume = 30\n\"it's\" = 1\n"},
    };
    const auto path = folder / "settings.toml";
    for (const Case& c : cases) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        write(path, c.bytes);
        HostSettingsRead read = loadHostSettings(path);
        EXPECT_EQ(read.found, FileFound::notWhole) << c.what;
        EXPECT_FALSE(read.problems.empty()) << c.what;
        SettingsFileKeeper keeper(path, read.found);
        const auto saved = muteAndSave(keeper, read);
        EXPECT_EQ(saved.problem, std::nullopt) << c.what;
        ASSERT_EQ(saved.keptAside, folder / "settings.toml.bad") << c.what;
        EXPECT_EQ(testing_support::readWholeFile(folder / "settings.toml.bad"), c.bytes) << c.what;
        const auto now = loadHostSettings(path);
        EXPECT_EQ(now.found, FileFound::whole) << c.what;
        EXPECT_TRUE(now.settings.muted) << c.what;
        // Kept aside once: the next change saves over the new file alone.
        EXPECT_EQ(muteAndSave(keeper, read).keptAside, std::nullopt) << c.what;

        write(path, c.bytes + "# again\n");
        HostSettingsRead again = loadHostSettings(path);
        SettingsFileKeeper next(path, again.found);
        EXPECT_EQ(muteAndSave(next, again).keptAside, folder / "settings.toml.bad-2") << c.what;
        EXPECT_EQ(testing_support::readWholeFile(folder / "settings.toml.bad"), c.bytes) << c.what;
        EXPECT_EQ(testing_support::readWholeFile(folder / "settings.toml.bad-2"), c.bytes + "# again\n") << c.what;
    }
}

// A good file keeps what this release does not take through a save: a key of
// a newer release, a table, and a value it refused until the player sets it.
TEST_F(HostSettingsFile, WhatThisReleaseDoesNotTakeIsWrittenBackThroughASave) {
    const auto path = folder / "settings.toml";
    write(path,
          "volume = 101\nmute = false\nnotices_from_the_future = \"on\"\n"
          "[network]\nport = 27961\nfriends = [\"Ann\", \"Bo\"]\n");
    HostSettingsRead read = loadHostSettings(path);
    ASSERT_EQ(read.found, FileFound::whole);
    SettingsFileKeeper keeper(path, read.found);
    RunSettings run = read.run();
    run.inForce.muted = true;
    run.keep(HostSetting::mute);
    ASSERT_EQ(keeper.save(run).problem, std::nullopt);
    const std::string saved = testing_support::readWholeFile(path);
    EXPECT_NE(saved.find("\nvolume = 101\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\nnotices_from_the_future = "), std::string::npos) << saved;
    EXPECT_NE(saved.find("\n[network]\n"), std::string::npos) << saved;
    const HostSettingsRead back = loadHostSettings(path);
    EXPECT_EQ(back.found, FileFound::whole);
    EXPECT_TRUE(back.settings.muted);
    EXPECT_EQ(back.untaken, read.untaken);

    run.inForce.volumePercent = 40;  // the player sets the volume: the refused value gives way
    run.keep(HostSetting::volume);
    ASSERT_EQ(keeper.save(run).problem, std::nullopt);
    const HostSettingsRead last = loadHostSettings(path);
    EXPECT_EQ(last.settings.volumePercent, 40);
    EXPECT_TRUE(last.problems.size() == 2u) << "the two unknown keys alone";
    EXPECT_EQ(last.untaken.size(), 2u);
}

}  // namespace
}  // namespace platform

#ifndef _WIN32
namespace platform {
namespace {

// What reading refuses, saving never replaces: a pipe in the file's place and
// a link to nothing are read as the defaults with one line, and left as they
// are by every save of the run, the first of which says why once.
TEST_F(HostSettingsFile, APipeOrALinkToNothingIsNeitherReadNorSavedOver) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
        const char* reason;
        std::function<bool(const std::filesystem::path&)> untouched;
    };
    const auto target = folder / "elsewhere" / "mine.toml";
    const Case cases[]{
        {"a pipe", [](const auto& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, "not a regular file",
         [](const auto& path) { return std::filesystem::is_fifo(path); }},
        {"a link to nothing",
         [&](const auto& path) {
             std::filesystem::create_directories(target.parent_path());
             std::filesystem::create_symlink(target, path);
         },
         "a link to nothing",
         [&](const auto& path) { return std::filesystem::is_symlink(path) && !std::filesystem::exists(target); }},
    };
    const auto path = folder / "settings.toml";
    for (const Case& c : cases) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        c.make(path);
        const HostSettingsRead read = loadHostSettings(path);
        EXPECT_EQ(read.found, FileFound::unread) << c.what;
        ASSERT_EQ(read.problems.size(), 1u) << c.what;
        EXPECT_EQ(read.problems[0], pathForMessage(path) + ": cannot be read (" + c.reason + "); the defaults stand");
        SettingsFileKeeper keeper(path, read.found);
        RunSettings run = read.run();
        run.inForce.muted = true;
        run.keep(HostSetting::mute);
        const auto first = keeper.save(run);
        ASSERT_TRUE(first.problem) << c.what;
        EXPECT_EQ(*first.problem, "settings not saved while the game runs: " + pathForMessage(path) +
                                      " could not be read at start, and is left as it is");
        EXPECT_EQ(keeper.save(run).problem, std::nullopt) << c.what << ": said twice";
        EXPECT_TRUE(c.untouched(path)) << c.what;
        // Nor does a save that did not look first.
        const auto direct = saveHostSettings(path, run.file);
        EXPECT_EQ(direct, "settings not saved: " + pathForMessage(path) + ": " + c.reason) << c.what;
        EXPECT_TRUE(c.untouched(path)) << c.what;
    }
}

}  // namespace
}  // namespace platform
#endif
