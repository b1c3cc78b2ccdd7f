// Channel 1 in a temporary folder: writing and reading numbers, and every file
// failure with its message.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform_fixture.h"
#include "support/portable.h"

namespace {

namespace fs = std::filesystem;
using platform_testing::PlatformTest;

class Files : public PlatformTest {
protected:
    void SetUp() override {
        folder = testing_support::makeTemporaryFolder("platform_files_");
    }
    void TearDown() override {
        // The channel is closed first because some systems refuse to delete an open file.
        io.closeAll();
        // Permissions are given back before the removal, since a test may have taken them away.
        // The folder comes before its entries, as it must be readable to be listed.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder);
    }
    std::string path(const std::string& name) const { return (folder / name).string(); }
    void make(const std::string& name, const std::string& content) const {
        // Binary mode keeps "\r\n" as written; text mode would turn "\n" into "\r\n" on Windows.
        std::ofstream(path(name), std::ios::binary) << content;
    }
    std::string contentOf(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path folder;
};

TEST_F(Files, WrittenNumbersAreReadBack) {
    io.openForOutput(path("delay.txt"));
    io.writeNumber(150.5);
    io.writeNumber(400);
    io.writeNumber(-3);
    io.closeAll();
    EXPECT_EQ(contentOf("delay.txt"), "150.5\r\n400\r\n-3\r\n");
    io.openForInput(path("delay.txt"));
    EXPECT_EQ(io.readNumber(), 150.5);
    EXPECT_EQ(io.readNumber(), 400);
    EXPECT_EQ(io.readNumber(), -3);
    // The line end after the last number does not count as another, empty field.
    EXPECT_FAILURE(io.readNumber(), "Input past end of file");
}

TEST_F(Files, OutputReplacesTheWholeFile) {
    // The old content is longer than the new, so anything left of it would show.
    make("delay.txt", "1000\r\n2000\r\n");
    io.openForOutput(path("delay.txt"));
    io.writeNumber(250);
    io.closeAll();
    EXPECT_EQ(contentOf("delay.txt"), "250\r\n");
}

TEST_F(Files, ReadingTakesTheLeadingNumberOfEachField) {
    struct Case {
        const char* content;
        std::optional<double> first, second;  // nothing: "Input past end of file"
    };
    // Blanks, line ends and commas part the fields. What follows the number in a field is dropped,
    // as in "250abc", and a field without a number reads as 0. D is an exponent sign like E, so
    // -2D1 is -20. A file of blanks only counts as ended.
    const Case cases[] = {{"250\r\n", 250, std::nullopt},
                          {"  \r\n\r\n 12,34", 12, 34},
                          {"250abc 7", 250, 7},
                          {"abc\r\n5", 0, 5},
                          {"1.5E3 -2D1", 1500, -20},
                          {"\t8\n9", 8, 9},
                          {"251.5", 251.5, std::nullopt},
                          {"", std::nullopt, std::nullopt},
                          {"   \r\n  ", std::nullopt, std::nullopt}};
    for (const auto& c : cases) {
        make("n.txt", c.content);
        io.openForInput(path("n.txt"));
        // Where both values are missing, the second read must fail just as the first did.
        for (const auto& expected : {c.first, c.second}) {
            if (expected)
                EXPECT_EQ(io.readNumber(), *expected) << "[" << c.content << "]";
            else
                EXPECT_FAILURE(io.readNumber(), "Input past end of file");
        }
        // The next case rewrites the same file, so the channel must be free.
        io.closeAll();
    }
}

TEST_F(Files, AHugeNumberOverflows) {
    // 1e999 is larger than a double can hold.
    make("n.txt", "1e999\r\n");
    io.openForInput(path("n.txt"));
    EXPECT_FAILURE(io.readNumber(), "Overflow");
}

TEST_F(Files, AFieldThatDoesNotEndWithinItsBoundFails) {
    // The number of 4003 characters is read to its end and then found too large. The second case
    // shows that leading blanks count as well: its digits are few, but with the blanks it has 4201
    // characters.
    const std::pair<std::string, const char*> cases[] = {
        {"250" + std::string(4000, '0'), "Overflow"},  // long, but within the bound
        {std::string(4000, ' ') + "7" + std::string(200, '0'), "Path/File access error"},
        {std::string(5000, '1'), "Path/File access error"},
        {std::string(5000, '\0'), "Path/File access error"},
    };
    for (const auto& [content, message] : cases) {
        // Names a failing case by its length, as the content is thousands of characters long.
        SCOPED_TRACE(content.size());
        make("n.txt", content);
        io.openForInput(path("n.txt"));
        EXPECT_FAILURE(io.readNumber(), message);
        io.closeAll();
    }
}

TEST_F(Files, OnlyARegularFileOpensForInput) {
    if (!testing_support::kFileSystemHasPipes) GTEST_SKIP() << "no named pipes in this file system";
    ASSERT_TRUE(testing_support::makePipe(path("pipe")));
    // Opening a pipe for reading normally waits for a writer, so a missing check would hang the
    // test instead of failing it.
    EXPECT_FAILURE(io.openForInput(path("pipe")), "Path/File access error");
    fs::create_symlink("/dev/zero", path("zero"));
    // The link is judged by what it points to: a device that never ends.
    EXPECT_FAILURE(io.openForInput(path("zero")), "Path/File access error");
}

TEST_F(Files, OpeningFailures) {
    EXPECT_FAILURE(io.openForInput(path("missing.txt")), "File not found");
    EXPECT_FAILURE(io.openForInput(folder.string()), "Path/File access error");
    EXPECT_FAILURE(io.openForOutput(folder.string()), "Path/File access error");
    EXPECT_FAILURE(io.openForOutput(path("no/such/folder.txt")), "Path/File access error");
    // The length is given because the string would otherwise end at the NUL and name the file
    // "del".
    EXPECT_FAILURE(io.openForInput(std::string("del\0ay.txt", 10)), "Path/File access error");
}

TEST_F(Files, ChannelModes) {
    // A channel that was never opened gives the same failure as one opened the other way.
    EXPECT_FAILURE(io.readNumber(), "Bad file mode");
    EXPECT_FAILURE(io.writeNumber(1), "Bad file mode");
    io.openForOutput(path("a.txt"));
    EXPECT_FAILURE(io.readNumber(), "Bad file mode");
    make("b.txt", "5\r\n");
    // Opening for input while the channel is still open for output is allowed and changes its
    // mode.
    io.openForInput(path("b.txt"));
    EXPECT_FAILURE(io.writeNumber(1), "Bad file mode");
    io.closeAll();
    // Closing with nothing open does nothing.
    io.closeAll();
    EXPECT_FAILURE(io.readNumber(), "Bad file mode");
}

TEST_F(Files, WritingToAFullDiskFails) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    io.openForOutput("/dev/full");
    // /dev/full opens normally and refuses every write. The failure must come from writeNumber
    // itself, so the number cannot wait in a buffer until the file is closed.
    EXPECT_FAILURE(io.writeNumber(250), "Disk full");
}

TEST_F(Files, Deleting) {
    make("delay.txt", "400\r\n");
    io.deleteFile(path("delay.txt"));
    EXPECT_FALSE(fs::exists(path("delay.txt")));
    EXPECT_FAILURE(io.deleteFile(path("delay.txt")), "File not found");
    EXPECT_FAILURE(io.deleteFile(folder.string()), "Path/File access error");
    make("locked.txt", "400\r\n");
    testing_support::makeReadOnly(path("locked.txt"));
    EXPECT_FAILURE(io.deleteFile(path("locked.txt")), "Path/File access error");
    // A refused deletion leaves the content as it was.
    EXPECT_EQ(contentOf("locked.txt"), "400\r\n");
}

TEST_F(Files, WritingNumbersKeepsSevenDigits) {
    io.openForOutput(path("n.txt"));
    io.writeNumber(3.14159265);
    io.writeNumber(12345678);
    // 1e300 fits a double but not single precision. The failed write leaves nothing in the file,
    // as the content below shows.
    EXPECT_FAILURE(io.writeNumber(1e300), "Overflow");
    io.closeAll();
    // 12345678 has eight digits, one too many to be written out, so it is rounded and takes an
    // exponent.
    EXPECT_EQ(contentOf("n.txt"), "3.141593\r\n1.234568E+07\r\n");
}

class FailureReport : public PlatformTest {};

TEST_F(FailureReport, OnANewLineThenAKeyThenTheEnd) {
    io.printString("abc");
    // The key comes only at time 500, so the clock check at the end proves that the report waited
    // for it.
    backend.keyAt(500, "x");
    ::testing::internal::CaptureStderr();
    // Caught by hand, because the status inside the exception is checked too.
    try {
        io.reportFailure(platform::PlatformFailure("File not found"));
        ADD_FAILURE() << "the report returned";
    } catch (const platform::ProgramEnd& end) {
        EXPECT_EQ(end.status, 1);
    }
    std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(textRow(1), "abc");
    // The text before left the cursor in the middle of row 1, so the report moves to row 2. The
    // error stream gets the same two lines without that extra line break.
    EXPECT_EQ(textRow(2), "File not found in module RALLY at address 0000:01A4");
    EXPECT_EQ(textRow(3), "Hit any key to return to system");
    EXPECT_EQ(io.cursorRow(), 4);
    EXPECT_EQ(errors, "File not found in module RALLY at address 0000:01A4\nHit any key to return to system\n");
    EXPECT_GE(backend.now, 500);
}

TEST(FailureReportModule, StartsAtColumnOneWithoutABlankLine) {
    testing_support::FakeBackend backend;
    platform::Platform io(backend, "PACER");
    backend.key("x");
    ::testing::internal::CaptureStderr();
    EXPECT_THROW(io.reportFailure(platform::PlatformFailure("Path/File access error")), platform::ProgramEnd);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(io.screen().cell(0, 0).character, 'P');
    std::string row;
    // 53 characters reach just into the address, so its remaining digits are not checked here.
    for (int c = 0; c < 53; ++c) row += io.screen().cell(0, c).character;
    EXPECT_EQ(row, "Path/File access error in module PACER at address 000");
}

TEST_F(FailureReport, WaitsForAKey) {
    ::testing::internal::CaptureStderr();
    // No key is queued, so the fake backend throws when asked for one. That exception shows the
    // report got as far as waiting.
    EXPECT_THROW(io.reportFailure(platform::PlatformFailure("Overflow")), testing_support::KeysRanOut);
    ::testing::internal::GetCapturedStderr();
}

TEST_F(FailureReport, EndProgramEndsWithStatusZero) {
    try {
        io.endProgram();
    } catch (const platform::ProgramEnd& end) {
        EXPECT_EQ(end.status, 0);
        return;
    }
    // Reached only if endProgram comes back without throwing, since the handler returns.
    ADD_FAILURE() << "endProgram returned";
}

}  // namespace
