// The delay file's form and its replacement in one step.
#include "pacer/delay_file.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include <gtest/gtest.h>

#include "support/scratch_folder.h"
#include "platform/services/platform.h"
#include "support/child_process.h"

namespace {

using pacer::delayFileContent;
using pacer::replaceDelayFile;
using testing_support::ScratchFolder;
using testing_support::inChild;

// Checks the text written for a delay and the promise that replaceDelayFile either puts the whole
// new content in place or leaves the old file as it was. The failing cases compare the exception's
// message, the old content and the folder's list of names, where a forgotten temporary would show
// up. Conditions that would harm the test process itself, a file size limit and a tiny mounted
// disk, are set up in a child that reports back through its exit status.
const std::string kOld = "1000\r\n";

// The message replaceDelayFile failed with, "" when it did not fail.
std::string failureOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const platform::PlatformFailure& failure) {
        return failure.what();
    }
    return "";
}

// Reading the mask means setting it, so the first call's zero is undone by the second before the
// value is used.
mode_t currentUmask() {
    mode_t mask = umask(0);
    umask(mask);
    return mask;
}

TEST(DelayFile, ContentIsTheWrittenNumberThenCrLf) {
    const std::pair<float, std::string> cases[] = {
        {250, "250\r\n"}, {100, "100\r\n"}, {32000, "32000\r\n"}, {150.5f, "150.5\r\n"}, {400, "400\r\n"},
    };
    for (const auto& [delay, content] : cases) EXPECT_EQ(delayFileContent(delay), content) << delay;
    // The same text as bytes, so that the line end is pinned down as 13 then 10, whatever an
    // escape in a string might hide.
    EXPECT_EQ(delayFileContent(250), std::string({50, 53, 48, 13, 10}));
}

TEST(DelayFile, AMissingFileIsCreatedWithTheUsualPermissions) {
    ScratchFolder folder;
    replaceDelayFile(folder / "delay.txt", "250\r\n");
    EXPECT_EQ(folder.read("delay.txt"), "250\r\n");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"delay.txt"});
    EXPECT_EQ(folder.mode("delay.txt"), 0666 & ~currentUmask());
}

TEST(DelayFile, TheOldContentGoesWholeAndItsPermissionsStay) {
    ScratchFolder folder;
    folder.write("delay.txt", "32000\r\n");
    // 0640 differs from what creation gives under the common mask 022, which is 0644, so a
    // replacement that dropped the old mode would be noticed.
    chmod((folder / "delay.txt").c_str(), 0640);
    replaceDelayFile(folder / "delay.txt", "250\r\n");
    EXPECT_EQ(folder.read("delay.txt"), "250\r\n");
    EXPECT_EQ(folder.mode("delay.txt"), 0640u);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"delay.txt"});
}

TEST(DelayFile, AFileWithoutWritePermissionIsNotReplacedEvenBySuperuser) {
    ScratchFolder folder;
    folder.write("delay.txt", kOld);
    chmod((folder / "delay.txt").c_str(), 0444);
    // Renaming over a file needs write permission on the folder, not on the file, and a superuser
    // passes the permission check anyway. The refusal therefore has to come from the file's mode.
    EXPECT_EQ(failureOf([&] { replaceDelayFile(folder / "delay.txt", "250\r\n"); }), "Path/File access error");
    EXPECT_EQ(folder.read("delay.txt"), kOld);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"delay.txt"});
}

TEST(DelayFile, AFolderInTheWayIsNotReplaced) {
    ScratchFolder folder;
    std::filesystem::create_directory(folder / "delay.txt");
    EXPECT_EQ(failureOf([&] { replaceDelayFile(folder / "delay.txt", "250\r\n"); }), "Path/File access error");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "delay.txt"));
    EXPECT_EQ(folder.names(), std::vector<std::string>{"delay.txt"});
}

TEST(DelayFile, AWriteThatFailsLeavesTheOldFileAndNoTemporary) {
    ScratchFolder folder;
    folder.write("delay.txt", kOld);
    // A file size limit of 3 bytes makes the write of 5 fail part way.
    int status = inChild([&] {
        // By default this signal ends the process at the limit; ignored, it lets the write return
        // an error that the code can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limit are both 3, and an ordinary process cannot raise a hard limit again,
        // so this has to stay within the child.
        rlimit limit{3, 3};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string failure = failureOf([&] { replaceDelayFile(folder / "delay.txt", "250\r\n"); });
        // A failed expectation in the child would not reach the parent's test result, so the
        // outcome travels as an exit status.
        return failure == "Path/File access error" ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(folder.read("delay.txt"), kOld);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"delay.txt"});
}

TEST(DelayFile, AFullDiskLeavesTheOldFileAndNoTemporary) {
    ScratchFolder folder;
    // Kept apart from the statuses 0 to 3 below, so that a refused mount becomes a skip and not a
    // failure.
    constexpr int kCannotMount = 77;
    // One page of tmpfs, taken by the old file, in a mount namespace of its own.
    int status = inChild([&] {
        // The order matters: first a separate mount namespace, then private propagation so that
        // the new mount does not spread to the rest of the system, and only then the tmpfs over
        // the scratch folder.
        if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", folder.path().c_str(), "tmpfs", 0, "size=4k") != 0)
            return kCannotMount;
        // Written after the mount, which hides what the folder held before. The file takes the
        // only page, leaving none for the temporary's content.
        folder.write("delay.txt", kOld);
        if (failureOf([&] { replaceDelayFile(folder / "delay.txt", "250\r\n"); }) != "Disk full") return 1;
        if (folder.read("delay.txt") != kOld) return 2;
        if (folder.names() != std::vector<std::string>{"delay.txt"}) return 3;
        return 0;
    });
    if (status == kCannotMount) GTEST_SKIP() << "no way to mount a small file system here";
    EXPECT_EQ(status, 0) << "1: not Disk full, 2: old content changed, 3: a file left behind";
}

}  // namespace
