// Standard output that cannot be written (here /dev/full): the loss is said on
// standard error, and the status is 1 unless the delay file was written (then
// that is said too, with the run's own status).
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "pacer/scratch_folder.h"

namespace {

using pacer_test::ScratchFolder;

struct LostOutputCase {
    const char* binary;
    const char* argument;  // nullptr: none
    const char* input;
    int status;
    const char* delayFile;
};

constexpr const char* kLost = ": cannot write to standard output: No space left on device\n";

const LostOutputCase kCases[] = {
    {PACER_BINARY, nullptr, "250\n", 0, "250\r\n"},
    {PACER_BINARY, nullptr, "0\n", 1, "1000\r\n"},
    {PACER_BINARY, nullptr, "99\n\n", 1, "1000\r\n"},
    {PACER_BINARY, "--help", "", 1, "1000\r\n"},
    {PACER_BINARY, "--version", "", 1, "1000\r\n"},
    {RALLY_BINARY, "--help", "", 1, "1000\r\n"},
};

// Runs `c` in `folder` with standard output on /dev/full; its status, and
// standard error in `errors`.
int runToAFullDevice(const LostOutputCase& c, const ScratchFolder& folder, std::string& errors) {
    folder.write("input", c.input);
    pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.path().c_str()) != 0) _exit(126);
        int in = open("input", O_RDONLY);
        int out = open("/dev/full", O_WRONLY);
        int err = open("errors", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        unsetenv("HEADLESS_SCRIPT");
        execl(c.binary, c.binary, c.argument, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    errors = folder.read("errors");
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(LostOutput, IsSaidAndFailsTheRunUnlessTheFileWasWritten) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    for (const auto& c : kCases) {
        std::string program = std::filesystem::path(c.binary).filename();
        SCOPED_TRACE(program + " " + (c.argument ? c.argument : "") + " < " + c.input);
        ScratchFolder folder;
        folder.write("delay.txt", "1000\r\n");
        std::string errors;
        EXPECT_EQ(runToAFullDevice(c, folder, errors), c.status);
        std::string expected = program + kLost;
        if (c.status == 0) expected += "pacer: delay.txt was written all the same\n";
        EXPECT_EQ(errors, expected);
        EXPECT_EQ(folder.read("delay.txt"), c.delayFile);
    }
}

}  // namespace
