// Replacing the delay file on Windows: the refusals, the temporaries that are
// never left behind, and a symbolic link that stays.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pacer/delay_file.h"
#include "platform/output/replace_file_windows.h"
#include "platform/services/platform.h"
#include "support/portable.h"

namespace {

namespace fs = std::filesystem;
using pacer::replaceDelayFile;

// Checks replaceDelayFile against real Windows files: plain replacement, names in UTF-8, refusals,
// leftover temporaries and a symbolic link. The fixture gives each test its own temporary folder,
// and its helpers write, read and list files there by bare name. Most checks end with the sorted
// list of names, which exposes a stray temporary as well as a file wrongly removed.
const std::string kOld = "1000\r\n";
const std::string kNew = "250\r\n";
// Far above any process id Windows hands out.
constexpr unsigned long kEndedProcess = 0x7FFFFFF0;

// SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE, which the MinGW headers lack.
constexpr DWORD kUnprivilegedLink = 2;

bool isLink(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    // The failure value has all bits set and would pass the reparse test by itself, so it is ruled
    // out first.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

class WindowsDelayFile : public ::testing::Test {
protected:
    void SetUp() override { folder = testing_support::makeTemporaryFolder("pacer-windows-"); }
    void TearDown() override {
        std::error_code ignored;
        // Windows refuses to delete a read-only file, and one test leaves such a file, so write
        // permission is given back before the folder is removed.
        for (const auto& entry : fs::directory_iterator(folder, ignored))
            fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, ignored);
        fs::remove_all(folder, ignored);
    }

    std::string path(const std::string& name) const { return (folder / name).string(); }
    void write(const std::string& name, const std::string& content) const {
        // Binary mode keeps the bytes as given; text mode would turn the "\n" of "\r\n" into a
        // second "\r\n" pair, and the file would hold "\r\r\n".
        std::ofstream(folder / name, std::ios::binary) << content;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(folder / name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path().filename().string());
        // Directory order is not specified, so the names are sorted and the expected lists must be
        // in byte order too.
        std::sort(found.begin(), found.end());
        return found;
    }
    std::string failureOf(const std::string& name) const {
        try {
            replaceDelayFile(path(name), kNew);
        } catch (const platform::PlatformFailure& failure) {
            return failure.what();
        }
        return "";
    }

    fs::path folder;
};

TEST_F(WindowsDelayFile, AnOldFileIsReplacedWithNothingLeftBeside) {
    write("delay.txt", kOld);
    replaceDelayFile(path("delay.txt"), kNew);
    EXPECT_EQ(read("delay.txt"), kNew);
    replaceDelayFile(path("delay.txt"), "150.5\r\n");
    EXPECT_EQ(read("delay.txt"), "150.5\r\n");
    EXPECT_EQ(names(), std::vector<std::string>{"delay.txt"});
}

// The name as the programs hold names, in UTF-8: a folder named in scripts
// that no code page holds together is found all the same.
TEST_F(WindowsDelayFile, ANameOutsideTheCodePageIsFound) {
    const fs::path odd = folder / u8"\u041f\u0440\u0438\u0432\u0435\u0442 \u6f22\u5b57 \U0001F3D3";
    fs::create_directory(odd);
    const std::u8string name = (odd / "delay.txt").u8string();
    // In C++20 a u8string holds char8_t and does not convert to std::string, so the UTF-8 bytes
    // are copied over one by one.
    replaceDelayFile(std::string(name.begin(), name.end()), kNew);
    std::ifstream in(odd / "delay.txt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), kNew);
    // The listing does not go into subfolders, so the one entry is the odd folder; a file created
    // under a garbled name beside it would make two.
    EXPECT_EQ(names().size(), 1u);
}

TEST_F(WindowsDelayFile, AReadOnlyFileAndAFolderAreRefusedAndKept) {
    write("delay.txt", kOld);
    testing_support::makeReadOnly(folder / "delay.txt");
    EXPECT_EQ(failureOf("delay.txt"), "Path/File access error");
    EXPECT_EQ(read("delay.txt"), kOld);
    fs::create_directory(folder / "folder.txt");
    EXPECT_EQ(failureOf("folder.txt"), "Path/File access error");
    EXPECT_EQ(names(), (std::vector<std::string>{"delay.txt", "folder.txt"}));
}

TEST_F(WindowsDelayFile, ATemporaryNotKeptIsGoneWithItsHandle) {
    {
        platform::replace_parts::WindowsTemporary temporary(folder / "delay.txt");
        temporary.write(kNew);
        // The temporary is visible while it is open, which shows that the empty folder after the
        // block comes from its destruction.
        EXPECT_EQ(names().size(), 1u);
    }
    EXPECT_TRUE(names().empty());
}

TEST_F(WindowsDelayFile, TheTemporariesOfEndedRunsAreRemoved) {
    const std::string ended = ".delay.txt.new-" + std::to_string(kEndedProcess) + "-0";
    // This process is still running, so a temporary bearing its number counts as in use and must
    // survive the replacement.
    const std::string own = ".delay.txt.new-" + std::to_string(GetCurrentProcessId()) + "-7";
    write(ended, "1");
    write(own, "2");
    write(".delay.txt.new-notours", "3");
    replaceDelayFile(path("delay.txt"), kNew);
    // Digits sort before letters, so the name with the process number comes before "notours", and
    // the leading dot puts both before "delay.txt".
    EXPECT_EQ(names(), (std::vector<std::string>{own, ".delay.txt.new-notours", "delay.txt"}));
}

TEST_F(WindowsDelayFile, ALinkStaysAndTheFileBehindItGetsTheContent) {
    write("real.txt", kOld);
    const std::wstring link = (folder / "delay.txt").wstring();
    // A successful call is not enough: the path must also carry the reparse attribute, or the test
    // is skipped, since without a link it would prove nothing.
    if (!CreateSymbolicLinkW(link.c_str(), (folder / "real.txt").wstring().c_str(), kUnprivilegedLink) || !isLink(link))
        GTEST_SKIP() << "no symbolic links here (error " << GetLastError() << ")";
    replaceDelayFile(path("delay.txt"), kNew);
    EXPECT_TRUE(isLink(link));
    // Reading real.txt directly shows that the content went through the link rather than into a
    // new file in its place.
    EXPECT_EQ(read("real.txt"), kNew);
    EXPECT_EQ(names(), (std::vector<std::string>{"delay.txt", "real.txt"}));
}

}  // namespace
