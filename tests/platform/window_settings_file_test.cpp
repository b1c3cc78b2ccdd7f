// The host's settings file as the window reads and saves it: missing,
// broken, unreadable or not to be written, each one line and the game goes on.
#include "platform/host_settings/settings_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/portable.h"
#include "support/text_files.h"

namespace platform {
namespace {

class HostSettingsFile : public ::testing::Test {
protected:
    void SetUp() override { folder = testing_support::makeTemporaryFolder("rally-host-settings-"); }
    void TearDown() override { std::filesystem::remove_all(folder); }

    static void write(const std::filesystem::path& path, const std::string& content) {
        std::ofstream(path, std::ios::binary) << content;
    }

    std::filesystem::path folder;
};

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
    EXPECT_EQ(testing_support::readWholeFile(path), hostSettingsText(HostSettings{}));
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
    EXPECT_EQ(testing_support::readWholeFile(kept), hostSettingsText(HostSettings{}));

    std::filesystem::permissions(kept, std::filesystem::perms::owner_read);
    HostSettings muted;
    muted.muted = true;
    const auto refused = saveHostSettings(path, muted);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->rfind("settings not saved: " + pathForMessage(path) + ": ", 0), 0u) << *refused;
    EXPECT_EQ(testing_support::readWholeFile(kept), hostSettingsText(HostSettings{}));
}
#endif

}  // namespace
}  // namespace platform
