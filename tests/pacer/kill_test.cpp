// The delay file survives pacer being killed at any moment: run the tool over
// and over with an answer already waiting on its input, kill it (SIGKILL) after
// a different short while each time, and check that "delay.txt" holds the old
// number or the new one, whole, every time, and that the next whole run leaves
// nothing else behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "pacer/scratch_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

// Starts pacer in `folder` with `answer` waiting on its standard input.
pid_t startPacer(const std::filesystem::path& folder, const std::string& answer) {
    int input[2];
    if (pipe(input) != 0) return -1;
    if (write(input[1], answer.data(), answer.size()) != static_cast<ssize_t>(answer.size())) return -1;
    close(input[1]);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(input[0], 0);
        close(input[0]);
        int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, 1);
        dup2(devNull, 2);
        unsetenv("HEADLESS_SCRIPT");
        if (chdir(folder.c_str()) != 0) _exit(126);
        execl(PACER_BINARY, PACER_BINARY, static_cast<char*>(nullptr));
        _exit(126);
    }
    close(input[0]);
    return pid;
}

// How long one whole run takes here, in microseconds.
long typicalRunMicroseconds(const pacer_test::ScratchFolder& folder) {
    long longest = 0;
    for (int i = 0; i < 5; ++i) {
        auto start = Clock::now();
        pid_t pid = startPacer(folder.path(), "250\n");
        int status = 0;
        waitpid(pid, &status, 0);
        long took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
        longest = std::max(longest, took);
    }
    return longest;
}

TEST(PacerKilled, DelayFileAlwaysHoldsTheOldOrTheNewNumberWhole) {
    pacer_test::ScratchFolder folder;
    const std::string oldContent = "1000\r\n";
    const std::string newContent = "250\r\n";
    folder.write("delay.txt", newContent);
    const long runMicroseconds = typicalRunMicroseconds(folder);

    std::mt19937 random(20261220);
    std::uniform_int_distribution<long> when(0, runMicroseconds + runMicroseconds / 5);
    int keptOld = 0, storedNew = 0;
    for (int attempt = 0; attempt < 300; ++attempt) {
        folder.write("delay.txt", oldContent);
        pid_t pid = startPacer(folder.path(), "250\n");
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(when(random)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);

        const std::string content = folder.read("delay.txt");
        ASSERT_TRUE(content == oldContent || content == newContent)
            << "attempt " << attempt << " left \"" << content << "\"";
        (content == oldContent ? keptOld : storedNew)++;
    }
    // The kills fell both before and after the replacement.
    EXPECT_GT(keptOld, 0);
    EXPECT_GT(storedNew, 0);

    // A whole run afterwards leaves only the delay file, whatever the kills left.
    int status = 0;
    waitpid(startPacer(folder.path(), "250\n"), &status, 0);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"delay.txt"});
}

TEST(PacerKilled, NormalEndLeavesNoTemporaryFile) {
    pacer_test::ScratchFolder folder;
    folder.write("delay.txt", "1000\r\n");
    pid_t pid = startPacer(folder.path(), "250\n");
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(folder.read("delay.txt"), "250\r\n");
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        ++entries;
        EXPECT_EQ(entry.path().filename(), "delay.txt");
    }
    EXPECT_EQ(entries, 1);
}

}  // namespace
