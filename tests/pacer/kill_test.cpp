// The delay file survives pacer being killed at any moment: run the tool over
// and over with an answer already waiting on its input, kill it (SIGKILL) after
// a different short while each time, and check that "delay.txt" holds the old
// number or the new one, whole, every time, and that the next whole run leaves
// nothing else behind.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/scratch_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

// pacer in `folder` with `answer` waiting on its standard input.
testing_support::ProgramStart pacerAnswering(const std::filesystem::path& folder, const std::string& answer) {
    return {.arguments = {PACER_BINARY},
            .environment = testing_support::environmentFor({}),
            .workDirectory = folder,
            .inputText = answer};
}

// How long one whole run takes here, in microseconds.
long typicalRunMicroseconds(const testing_support::ScratchFolder& folder) {
    long longest = 0;
    for (int i = 0; i < 5; ++i) {
        auto start = Clock::now();
        testing_support::ChildProgram(pacerAnswering(folder.path(), "250\n")).wait(30);
        long took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
        longest = std::max(longest, took);
    }
    return longest;
}

TEST(PacerKilled, DelayFileAlwaysHoldsTheOldOrTheNewNumberWhole) {
    testing_support::ScratchFolder folder;
    const std::string oldContent = "1000\r\n";
    const std::string newContent = "250\r\n";
    folder.write("delay.txt", newContent);
    const long runMicroseconds = typicalRunMicroseconds(folder);

    std::mt19937 random(20261220);
    std::uniform_int_distribution<long> when(0, runMicroseconds + runMicroseconds / 5);
    int keptOld = 0, storedNew = 0;
    for (int attempt = 0; attempt < 300; ++attempt) {
        folder.write("delay.txt", oldContent);
        testing_support::ChildProgram pacer(pacerAnswering(folder.path(), "250\n"));
        std::this_thread::sleep_for(std::chrono::microseconds(when(random)));
        pacer.kill(SIGKILL);
        pacer.wait(30);

        const std::string content = folder.read("delay.txt");
        ASSERT_TRUE(content == oldContent || content == newContent)
            << "attempt " << attempt << " left \"" << content << "\"";
        (content == oldContent ? keptOld : storedNew)++;
    }
    // The kills fell both before and after the replacement.
    EXPECT_GT(keptOld, 0);
    EXPECT_GT(storedNew, 0);

    // A whole run afterwards leaves only the delay file, whatever the kills left.
    testing_support::ChildProgram(pacerAnswering(folder.path(), "250\n")).wait(30);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"delay.txt"});
}

TEST(PacerKilled, NormalEndLeavesNoTemporaryFile) {
    testing_support::ScratchFolder folder;
    folder.write("delay.txt", "1000\r\n");
    testing_support::ChildProgram pacer(pacerAnswering(folder.path(), "250\n"));
    const int status = pacer.wait(30);
    ASSERT_EQ(pacer.endSignal(), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(folder.read("delay.txt"), "250\r\n");
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        ++entries;
        EXPECT_EQ(entry.path().filename(), "delay.txt");
    }
    EXPECT_EQ(entries, 1);
}

}  // namespace
