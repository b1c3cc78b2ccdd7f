// Headless runs that are killed while they take shots: what a run that could
// not clear up left goes at the next start.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/headless_run.h"
#include "pacer/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using pacer_test::ScratchFolder;

// The id of a process that has ended.
long endedProcess() {
    pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

std::string temporaryOf(const std::string& file, long process, int attempt = 0) {
    return "." + file + ".new-" + std::to_string(process) + "-" + std::to_string(attempt);
}

TEST(HeadlessKilled, TheTemporariesOfEndedRunsGoAtTheNextStartWhateverTheirShots) {
    const long ended = endedProcess(), alive = getpid();
    struct Planted {
        std::string name;
        bool folder;  // a folder rather than a file
        bool stays;
    };
    const std::vector<Planted> planted = {
        {temporaryOf("s1.png", ended), false, false},
        {temporaryOf("menu.colours.txt", ended, 3), false, false},
        {temporaryOf("menu.txt", ended, 12), false, false},
        {temporaryOf("s1.png", alive), false, true},         // a run still going on
        {temporaryOf("notes", ended), false, true},          // no shot's file
        {temporaryOf("my.notes.txt", ended), false, true},   // no shot's name
        {"." + std::string("s1.png.new-") + std::to_string(ended), false, true},  // not a temporary's form
        {temporaryOf("s2.png", ended), true, true},
        {temporaryOf("kept.png", ended), false, true},       // delay.txt leads there
    };
    e2e::HeadlessOptions options;
    options.prepare = [&](const fs::path& work) {
        const fs::path out = work.parent_path() / "out";
        fs::create_directory(out);
        for (const auto& p : planted) {
            if (p.folder) fs::create_directory(out / p.name);
            else e2e::detail::writeWholeFile(out / p.name, "300\r\n");
        }
        fs::create_symlink("../out/" + temporaryOf("kept.png", ended), work / "delay.txt");
    };
    options.timeoutSeconds = 60;
    auto run = e2e::runHeadless(RALLY_BINARY, "10 shot other\n10 close\n", options);
    ASSERT_EQ(run.status, 0) << run.describe();
    for (const auto& p : planted) EXPECT_EQ(fs::exists(run.outDirectory / p.name), p.stays) << p.name;
    EXPECT_EQ(run.workFile("delay.txt"), "300\r\n");
}

}  // namespace
