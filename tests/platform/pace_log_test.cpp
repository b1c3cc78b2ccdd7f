// The pacing log: one line per pacing loop, kept in memory until the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>

#include "platform/pacing/pace_log.h"
#include "platform_fixture.h"
#include "support/portable.h"
#include "support/text_files.h"

namespace {

namespace fs = std::filesystem;
using testing_support::readWholeFile;
using testing_support::splitLines;

// Drives pacing loops on the fixture's clock and reads back the log file they leave. A test opens
// a log on its own path and hands it to io, which adds a line for each loop; replacing it with
// nullptr ends the log and puts the lines in the file, so reading must come after that. The other
// tests cover choosing the file from the environment and refusing names that cannot be a log.
constexpr platform::ProgramInfo kProgram{.name = "tabletop", .module = "TABLETOP"};

class PaceLogTest : public platform_testing::PlatformTest {
protected:
    void SetUp() override {
        // The test's name in the path keeps tests that run side by side off each other's file.
        path = fs::temp_directory_path() /
               ("rally-pace-log-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // The log appends, so a file left by an earlier run would add lines to the expected ones.
        fs::remove(path);
    }
    void TearDown() override { fs::remove(path); }

    std::unique_ptr<platform::PaceLog> open() {
        std::string error;
        // The check below it is an EXPECT because an ASSERT cannot be used in a function that
        // returns a value; on failure the caller gets null.
        auto log = platform::PaceLog::open(path.string(), kProgram, error);
        EXPECT_TRUE(log) << error;
        return log;
    }

    fs::path path;
};

TEST_F(PaceLogTest, EveryPacingLoopGivesItsStartAskedLengthAndReturn) {
    io.keepPaceLog(open());
    backend.now = 12.5;
    // The expected lines fit 40 counts to the millisecond with fractions of a count dropped: 100
    // gives 2.5 ms, 0.5 gives 0, and 400.75 counts as 400 and gives 10. Each start equals the
    // return before it, since only the loops move the clock.
    io.pacingLoop(100);
    io.pacingLoop(0.5);
    io.pacingLoop(400.75);
    io.keepPaceLog(nullptr);
    EXPECT_EQ(splitLines(readWholeFile(path)),
              (std::vector<std::string>{"# pacing log: start_ms asked_ms returned_ms", "12.500 2.500 15.000",
                                        "15.000 0.000 15.000", "15.000 10.000 25.000"}));
}

TEST_F(PaceLogTest, LinesReachTheFileOnlyAtTheEnd) {
    io.keepPaceLog(open());
    for (int i = 0; i < 200; ++i) io.pacingLoop(4);
    EXPECT_EQ(fs::file_size(path), 0u);
    io.keepPaceLog(nullptr);
    // 200 loops and the heading.
    EXPECT_EQ(splitLines(readWholeFile(path)).size(), 201u);
}

TEST_F(PaceLogTest, ARunAppendsToWhatIsThere) {
    for (int run = 0; run < 2; ++run) {
        io.keepPaceLog(open());
        io.pacingLoop(40);
        io.keepPaceLog(nullptr);
    }
    const auto lines = splitLines(readWholeFile(path));
    ASSERT_EQ(lines.size(), 4u);
    // Each run writes its own heading, so the second stands at index 2 after the first run's two
    // lines.
    EXPECT_EQ(lines[2], lines[0]);
}

TEST_F(PaceLogTest, NumbersOfAnySizeAreWrittenWhole) {
    auto log = open();
    log->add(std::numeric_limits<double>::lowest(), 2.5, std::numeric_limits<double>::max());
    // Destroying the log writes its lines, so this must precede the reading.
    log.reset();
    const auto lines = splitLines(readWholeFile(path));
    ASSERT_EQ(lines.size(), 2u);
    const std::size_t firstSpace = lines[1].find(' '), lastSpace = lines[1].rfind(' ');
    EXPECT_EQ(lines[1].substr(firstSpace, lastSpace - firstSpace), " 2.500");
    // The sign, 309 digits, the point and three decimals; the largest the same without the sign.
    EXPECT_EQ(firstSpace, 314u);
    EXPECT_EQ(lines[1].size() - lastSpace - 1, 313u);
    EXPECT_EQ(lines[1].substr(lines[1].size() - 4), ".000");
}

// Each program's variable starts with its module, so that one program's log
// is never taken for another's.
TEST_F(PaceLogTest, KeptWhereTheProgramsOwnVariableNamesAFile) {
    testing_support::setEnvironment("RALLY_PACE_LOG", path.string());
    testing_support::unsetEnvironment("TABLETOP_PACE_LOG");
    // Another program's variable is set and this one's is not, so no log may come back.
    EXPECT_FALSE(platform::PaceLog::fromEnvironment(kProgram));
    testing_support::unsetEnvironment("RALLY_PACE_LOG");
    testing_support::setEnvironment("TABLETOP_PACE_LOG", path.string());
    // The returned log is a temporary that ends with this statement, so its heading is already in
    // the file when it is read below, even without a single loop.
    EXPECT_TRUE(platform::PaceLog::fromEnvironment(kProgram));
    testing_support::unsetEnvironment("TABLETOP_PACE_LOG");
    EXPECT_EQ(splitLines(readWholeFile(path)).at(0), "# pacing log: start_ms asked_ms returned_ms");
}

TEST_F(PaceLogTest, AFileThatCannotBeOpenedIsNamedWithTheCause) {
    std::string error;
    // Nothing exists at path, so the folder in the middle is absent and the open fails.
    EXPECT_FALSE(platform::PaceLog::open((path / "no-such-folder" / "pace.log").string(), kProgram, error));
    EXPECT_NE(error.find("no-such-folder"), std::string::npos) << error;
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

// A pipe, a device or a folder would never be the file the report reads, and
// opening a pipe for writing waits for a reader: each is refused at once.
struct NotARegularFile {
    const char* what;
    // Makes the thing, at `path` or where the system has it, and names it.
    fs::path (*plant)(const fs::path& path);
};

const NotARegularFile kNotRegularFiles[] = {
    {"a folder",
     [](const fs::path& path) {
         fs::create_directory(path);
         return path;
     }},
#ifdef _WIN32
    {"a device", [](const fs::path&) { return fs::path("NUL"); }},
#else
    {"a device", [](const fs::path&) { return fs::path("/dev/null"); }},
#endif
};

TEST_F(PaceLogTest, ANameThatIsNotARegularFileIsRefused) {
    for (const auto& c : kNotRegularFiles) {
        SCOPED_TRACE(c.what);
        const fs::path name = c.plant(path);
        std::string error;
        EXPECT_FALSE(platform::PaceLog::open(name.string(), kProgram, error));
        EXPECT_EQ(error, "cannot open " + name.string() + ": not a regular file");
        std::error_code ignored;
        // Clears the planted folder for the next case. It removes path and not name, so the
        // system's device is left alone, and the error code keeps an absent file from throwing.
        fs::remove(path, ignored);
    }
}

TEST_F(PaceLogTest, ControlsInThePathAreShownEscaped) {
    std::string error;
    EXPECT_FALSE(platform::PaceLog::open((path / "no-such\x1b[31m\n" / "pace.log").string(), kProgram, error));
    // The separator differs by platform and is a wide character on Windows, hence the cast. It is
    // expected unescaped, even as a backslash.
    const std::string separator(1, static_cast<char>(fs::path::preferred_separator));
    EXPECT_NE(error.find("no-such\\x1b[31m\\n" + separator + "pace.log: "), std::string::npos) << error;
}

}  // namespace
