// A delay file that may not be replaced: the error report, status 1, the old
// file byte for byte, and nothing left beside it.
#include <sys/stat.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/headless_run.h"
#include "pacer/pacer_process.h"
#include "support/scratch_folder.h"

namespace {

using testing_support::ScratchFolder;

const std::string kOld = "1000\r\n";
const std::string kReport = "Path/File access error in module PACER at address ";
const std::string kHitAnyKey = "Hit any key to return to system";

// Comparing the whole list of names, not just the contents, also catches a temporary file or
// backup that a failed replacement left behind.
void expectUntouched(const ScratchFolder& folder) {
    EXPECT_EQ(folder.read("delay.txt"), kOld);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"delay.txt"});
}

TEST(PacerRefusedFile, AReadOnlyFileGivesTheErrorReport) {
    ScratchFolder folder;
    folder.write("delay.txt", kOld);
    // The folder itself stays writable, so the file's own mode is the one thing that speaks
    // against replacing it.
    chmod((folder / "delay.txt").c_str(), 0444);
    auto run = pacer_test::runWithPipe(folder.path(), "250\n");
    EXPECT_EQ(run.status, 1) << run.output << run.errors;
    EXPECT_NE(run.output.find(kReport), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(kHitAnyKey), std::string::npos) << run.output;
    expectUntouched(folder);
    // A new file moved into place under the old name could carry a different mode, so the mode is
    // compared as well as the bytes.
    EXPECT_EQ(folder.mode("delay.txt"), 0444u);
}

TEST(PacerRefusedFile, AFolderThatTakesNoNewFileGivesTheErrorReport) {
    ScratchFolder folder;
    folder.write("delay.txt", kOld);
    // The superuser may write in any folder, so the run drops to an ordinary
    // user; the folder lets everybody in but nobody write.
    chmod(folder.path().c_str(), 0555);
    pacer_test::PipeOptions options;
    options.unprivileged = true;
    auto run = pacer_test::runWithPipe(folder.path(), "250\n", options);
    // This status means that the child never got as far as running pacer, so it says nothing about
    // the refusal.
    if (run.status == pacer_test::kCannotStart) GTEST_SKIP() << "pacer cannot be run as an unprivileged user here";
    EXPECT_EQ(run.status, 1) << run.output << run.errors;
    EXPECT_NE(run.output.find(kReport), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(kHitAnyKey), std::string::npos) << run.output;
    // Without write permission on the folder, an ordinary user could not delete delay.txt from it
    // again.
    chmod(folder.path().c_str(), 0700);
    expectUntouched(folder);
}

TEST(PacerRefusedFile, HeadlessTheReportShowsAndWaitsForOneKey) {
    // The script and the shot go to a second folder, because expectUntouched accepts nothing but
    // delay.txt in the first.
    ScratchFolder folder, out;
    folder.write("delay.txt", kOld);
    chmod((folder / "delay.txt").c_str(), 0444);
    out.write("script.txt", "10 text 250\n10 key Enter\n10 shot report\n10 key x\n");
    pacer_test::PipeOptions options;
    options.environment = {"HEADLESS_SCRIPT=" + (out / "script.txt").string(), "HEADLESS_OUT=" + out.path().string()};
    auto run = pacer_test::runWithPipe(folder.path(), "", options);
    EXPECT_EQ(run.status, 1) << run.errors;  // not 3: one key was enough
    auto shot = e2e::detail::splitLines(out.read("report.txt"));
    ASSERT_EQ(shot.size(), 25u);
    std::size_t row = 0;
    while (row < shot.size() && !shot[row].starts_with(kReport)) ++row;
    // The message takes two rows, so the row after the match must exist too. If no row matches,
    // row ends at 25 and 26 < 25 stops the test before shot[row + 1] is read.
    ASSERT_LT(row + 1, shot.size()) << out.read("report.txt");
    EXPECT_TRUE(shot[row + 1].starts_with(kHitAnyKey)) << out.read("report.txt");
    expectUntouched(folder);
}

}  // namespace
