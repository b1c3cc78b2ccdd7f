// Delay files that are no delay file at all: a pipe nobody writes to, a link to
// an endless device, a number that never ends, a folder. Each is taken as a
// missing file is: the game starts at once with the count 400.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "e2e/headless_run.h"
#include "e2e/shell_shots.h"

namespace {

namespace fs = std::filesystem;
using shell_shots::cellText;
using shell_shots::kToTheMenu;

struct HostileDelayFile {
    const char* what;
    void (*prepare)(const fs::path& work);
};

const HostileDelayFile kHostileDelayFiles[] = {
    {"a pipe without a writer", [](const fs::path& work) { mkfifo((work / "delay.txt").c_str(), 0644); }},
    {"a link to an endless device", [](const fs::path& work) { fs::create_symlink("/dev/zero", work / "delay.txt"); }},
    {"a folder", [](const fs::path& work) { fs::create_directory(work / "delay.txt"); }},
    {"digits without an end",
     [](const fs::path& work) { e2e::detail::writeWholeFile(work / "delay.txt", std::string(1 << 20, '2')); }},
    {"blanks without an end, then a number",
     [](const fs::path& work) {
         e2e::detail::writeWholeFile(work / "delay.txt", std::string(1 << 20, ' ') + "250\r\n");
     }},
};

TEST(HostileDelayFile, TheGameStartsWithTheCount400) {
    for (const auto& c : kHostileDelayFiles) {
        SCOPED_TRACE(c.what);
        e2e::HeadlessOptions options;
        options.prepare = c.prepare;
        options.timeoutSeconds = 60;
        auto run = e2e::runHeadless(RALLY_BINARY, kToTheMenu + "50 close\n", options);
        ASSERT_EQ(run.status, 0) << run.describe();
        auto menu = run.pngShot("menu");
        ASSERT_TRUE(menu) << run.describe();
        EXPECT_EQ(cellText(*menu, 20, 1, 11), "Delay: 400 ");
    }
}

}  // namespace
