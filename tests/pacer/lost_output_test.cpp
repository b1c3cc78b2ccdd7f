// Standard output that cannot be written (here /dev/full): the loss is said on
// standard error, and the status is 1 unless the delay file was written (then
// that is said too, with the run's own status).
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/scratch_folder.h"

namespace {

using testing_support::ScratchFolder;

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
    std::vector<std::string> arguments{c.binary};
    if (c.argument) arguments.push_back(c.argument);
    testing_support::ChildProgram program({.arguments = arguments,
                                           .environment = testing_support::environmentFor({}),
                                           .workDirectory = folder.path(),
                                           .input = folder / "input",
                                           .output = "/dev/full",
                                           .errors = folder / "errors"});
    const int status = program.wait(30);
    errors = folder.read("errors");
    return status;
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
