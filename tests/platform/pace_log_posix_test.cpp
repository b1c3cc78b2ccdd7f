// The pacing log against what only POSIX systems let a test arrange: a named
// pipe with a reader, and a file size limit that stops the log part way.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/pacing/pace_log.h"
#include "support/child_process.h"
#include "support/portable.h"
#include "support/text_files.h"

namespace {

namespace fs = std::filesystem;
using testing_support::readWholeFile;

constexpr platform::ProgramInfo kProgram{.name = "tabletop", .module = "TABLETOP"};

class PaceLogPosixTest : public ::testing::Test {
protected:
    void SetUp() override { folder = testing_support::makeTemporaryFolder("rally-pace-log-"); }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
};

// With a reader at the other end, opening the pipe as an ordinary file would
// not wait but take it.
TEST_F(PaceLogPosixTest, APipeIsRefusedEvenWithAReader) {
    const fs::path pipe = folder / "pace.log";
    ASSERT_TRUE(testing_support::makePipe(pipe));
    const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::string error;
    EXPECT_FALSE(platform::PaceLog::open(pipe.string(), kProgram, error));
    EXPECT_EQ(error, "cannot open " + pipe.string() + ": not a regular file");
    close(reader);
}

// Enough lines for more than one write of the log's buffer.
void addLines(platform::PaceLog& log) {
    for (int i = 0; i < 6000; ++i) log.add(1000.0 + 10 * i, 10, 1010.0 + 10 * i);
}

// The status of a child process (see inChild) that could not set up.
constexpr int kCannotPrepare = 77;

// The first write fits under the limit, a later one stops part way: the log
// keeps the lines of the first and the whole ones of the later, and the
// loss is said once, naming the program.
TEST_F(PaceLogPosixTest, ALogStoppedByAFileSizeLimitKeepsWholeLinesAndSaysSoOnce) {
    std::string error;
    auto roomy = platform::PaceLog::open((folder / "roomy.log").string(), kProgram, error);
    ASSERT_TRUE(roomy) << error;
    addLines(*roomy);
    roomy.reset();
    const std::string whole = readWholeFile(folder / "roomy.log");
    constexpr rlim_t kLimit = 100000;
    ASSERT_GT(whole.size(), kLimit);

    const int status = testing_support::inChild([&] {
        // Past the limit a write fails with EFBIG rather than the signal.
        std::signal(SIGXFSZ, SIG_IGN);
        if (!std::freopen((folder / "stderr.txt").c_str(), "w", stderr)) return kCannotPrepare;
        rlimit limit{kLimit, kLimit};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return kCannotPrepare;
        std::string error;
        auto log = platform::PaceLog::open((folder / "limited.log").string(), kProgram, error);
        if (!log) return kCannotPrepare;
        addLines(*log);
        log.reset();
        std::fflush(stderr);  // a reopened stderr may hold its text, and the child ends with _exit
        return 0;
    });
    ASSERT_EQ(status, 0);
    EXPECT_EQ(readWholeFile(folder / "stderr.txt"), "tabletop: pacing log not written in full: File too large\n");
    const std::string kept = readWholeFile(folder / "limited.log");
    EXPECT_GT(kept.size(), kLimit - 100) << "the whole lines before the limit are kept";
    EXPECT_LE(kept.size(), kLimit);
    EXPECT_TRUE(kept.ends_with("\n")) << kept.substr(kept.size() - std::min<std::size_t>(kept.size(), 40));
    EXPECT_TRUE(whole.starts_with(kept)) << "the log is the first lines, in order";
}

}  // namespace
