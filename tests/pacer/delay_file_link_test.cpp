// The delay file behind a link, and the temporaries that killed runs left.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pacer/delay_file.h"
#include "support/child_process.h"
#include "support/scratch_folder.h"
#include "platform/services/platform.h"

namespace {

using pacer::replaceDelayFile;
using testing_support::ScratchFolder;
namespace fs = std::filesystem;

// Checks replaceDelayFile on a real file system where delay.txt is a symbolic link, and where
// temporaries of other processes lie beside it. The link cases run from a table: a prepare
// function builds the folders, the replacement runs, and then the link, the file behind it and
// both folders are inspected. The leftovers test names its files after an ended and a living
// process and checks which names survive one replacement.
const std::string kOld = "1000\r\n";
const std::string kNew = "250\r\n";

// The mask can only be read by setting it, so it is zero for a moment and put back at once. A file
// created by another thread in between would get wider permissions.
mode_t currentUmask() {
    mode_t mask = umask(0);
    umask(mask);
    return mask;
}

std::string failureOf(const std::string& path) {
    try {
        replaceDelayFile(path, kNew);
    } catch (const platform::PlatformFailure& failure) {
        return failure.what();
    }
    return "";
}

// A folder "here" with delay.txt, and a folder "away" for what it links to.
struct LinkCase {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture; what they need comes
    // in through the folder.
    void (*prepare)(const ScratchFolder& folder);
    const char* failure;              // "" when the replacement succeeds
    // Left "" where no regular file stands behind the link, which skips the content and mode
    // checks.
    const char* target;               // the file that gets (or keeps) the content
    mode_t targetMode;                // 0: 0666 less the creation mask
};

// The target is stored as written, and a relative one is resolved from the folder "here" that
// holds the link, hence the "../away/" in the cases.
void linkTo(const ScratchFolder& folder, const std::string& target) {
    fs::create_symlink(target, folder / "here/delay.txt");
}

void oldFile(const ScratchFolder& folder, const std::string& name, mode_t mode) {
    folder.write(name, kOld);
    // Set after the write, since the creation mask may cut the mode at creation and 0444 would
    // stop an ordinary user from writing the old content.
    chmod((folder / name).c_str(), mode);
}

const LinkCase kLinkCases[] = {
    {"a link to a 0644 file beside it",
     [](const ScratchFolder& f) { oldFile(f, "here/real.txt", 0644); linkTo(f, "real.txt"); }, "", "here/real.txt",
     0644},
    {"a link to a 0640 file in another folder",
     [](const ScratchFolder& f) { oldFile(f, "away/real.txt", 0640); linkTo(f, "../away/real.txt"); }, "",
     "away/real.txt", 0640},
    {"a chain of two links",
     [](const ScratchFolder& f) {
         oldFile(f, "away/real.txt", 0600);
         fs::create_symlink(f / "away/real.txt", f / "away/middle");
         linkTo(f, "../away/middle");
     },
     "", "away/real.txt", 0600},
    {"a dangling link", [](const ScratchFolder& f) { linkTo(f, "../away/new.txt"); }, "", "away/new.txt", 0},
    {"a link to a read-only file",
     [](const ScratchFolder& f) { oldFile(f, "away/real.txt", 0444); linkTo(f, "../away/real.txt"); },
     "Path/File access error", "away/real.txt", 0444},
    {"a link to a pipe",
     [](const ScratchFolder& f) {
         mkfifo((f / "away/pipe").c_str(), 0644);
         linkTo(f, "../away/pipe");
     },
     "Path/File access error", "", 0},
    {"a link to a folder", [](const ScratchFolder& f) { linkTo(f, "../away"); }, "Path/File access error", "", 0},
    {"a link to itself", [](const ScratchFolder& f) { linkTo(f, "delay.txt"); }, "Path/File access error", "", 0},
};

TEST(DelayFileLink, TheFileBehindTheLinkIsReplacedAndTheLinkStays) {
    for (const auto& c : kLinkCases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        fs::create_directory(folder / "here");
        fs::create_directory(folder / "away");
        c.prepare(folder);
        // Reads the link's own text without following it, which also works for a dangling link or
        // one to itself.
        const std::string linkBefore = fs::read_symlink(folder / "here/delay.txt");

        EXPECT_EQ(failureOf(folder / "here/delay.txt"), c.failure);
        // Renaming a new file onto the link's path would leave a regular file here and the real
        // target unchanged.
        ASSERT_TRUE(fs::is_symlink(folder / "here/delay.txt"));
        EXPECT_EQ(fs::read_symlink(folder / "here/delay.txt"), linkBefore);
        if (*c.target) {
            // An expected failure means the old content must still be there, otherwise the new
            // one.
            EXPECT_EQ(folder.read(c.target), *c.failure ? kOld : kNew);
            // The file created through the dangling link has no earlier mode to keep: with a mask
            // of 022 it gets 0666 less 022, which is 0644.
            EXPECT_EQ(folder.mode(c.target), c.targetMode ? c.targetMode : 0666 & ~currentUmask());
        }
        // Both folders are searched, as a temporary could be left beside the link or beside the
        // file it leads to.
        for (const char* sub : {"here", "away"})
            for (const auto& entry : fs::directory_iterator(folder / sub))
                EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
    }
}

TEST(DelayFileLeftovers, TemporariesOfEndedRunsGoOthersStay) {
    ScratchFolder folder;
    folder.write("delay.txt", kOld);
    const std::string ended = std::to_string(testing_support::endedProcessId());
    // The parent process is sure to be running and is not this process, so its number stands for
    // another run still at work.
    const std::string alive = std::to_string(getppid());
    const std::vector<std::string> stale = {".delay.txt.new-" + ended + "-0", ".delay.txt.new-" + ended + "-17"};
    const std::vector<std::string> kept = {
        ".delay.txt.new-" + alive + "-0",   // a run still going on
        ".delay.txt.new-" + ended,          // not our form
        ".delay.txt.new-" + ended + "-0x",  // nor this
        ".other.txt.new-" + ended + "-0",   // another file's
        "delay.txt.new-" + ended + "-0",
    };
    for (const auto& name : stale) folder.write(name, "1");
    for (const auto& name : kept) folder.write(name, "1");

    // One ordinary replacement has to do the clearing as well; no separate call is made for it.
    replaceDelayFile(folder / "delay.txt", kNew);
    EXPECT_EQ(folder.read("delay.txt"), kNew);
    for (const auto& name : stale) EXPECT_FALSE(folder.has(name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(folder.has(name)) << name;
}

}  // namespace
