// Key scripts and settings of the headless mode that are not what they should
// be: each gets a one-line message and status 2 before anything runs, or is
// read as meant; none hangs, and none fills the memory.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "e2e/headless_run.h"
#include "support/scratch_folder.h"
#include "platform/headless/script.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScratchFolder;

// Runs the real program headless on a table of odd scripts and settings and compares how each run
// ends with what its row expects. A row's prepare function fills a fresh scratch folder and
// returns NAME=value strings, which the table test passes on as the run's environment. A second
// test starts the program through a shell wrapper that caps its address space, first with a tiny
// script to show that the cap is workable, then with one just under the size limit.
struct HostileScript {
    const char* what;
    // Prepares the script in `folder` and returns the HEADLESS_ variables to
    // set, beyond those of the run.
    std::vector<std::string> (*prepare)(const ScratchFolder& folder);
    // A row with 0 must also have its script take a shot named intro, which the table test then
    // reads back.
    int status;
    const char* message;  // part of standard error
};

// Only names the path, so a pipe, a device or a folder can stand where a script file belongs.
std::vector<std::string> scriptAt(const fs::path& path) { return {"HEADLESS_SCRIPT=" + path.string()}; }

std::vector<std::string> scriptOf(const ScratchFolder& folder, const std::string& text) {
    folder.write("script.txt", text);
    return scriptAt(folder / "script.txt");
}

const HostileScript kHostileScripts[] = {
    {"a pipe without a writer",
     [](const ScratchFolder& f) {
         // Opening a pipe for reading normally blocks until a writer comes, so a program that
         // opened it unchecked would sit there until the timeout.
         mkfifo((f / "pipe").c_str(), 0644);
         return scriptAt(f / "pipe");
     },
     2, "not a regular file"},
    {"an endless device", [](const ScratchFolder&) { return scriptAt("/dev/zero"); }, 2, "not a regular file"},
    {"a folder", [](const ScratchFolder& f) { return scriptAt(f.path()); }, 2, "not a regular file"},
    {"a script over the size limit",
     [](const ScratchFolder& f) {
         // One byte too many, and all of it empty lines, so the limit on a line's length cannot be
         // what stops the run.
         return scriptOf(f, std::string(platform::headless::kLongestScriptBytes + 1, '\n'));
     },
     2, "longer than 16777216 bytes"},
    {"a line over the length limit",
     [](const ScratchFolder& f) {
         // The x's alone fill the limit; the 7 bytes of "1 text " before them take the line over
         // it.
         return scriptOf(f, "1 text " + std::string(platform::headless::kLongestLineBytes, 'x') + "\n");
     },
     2, "script line 1: longer than 65536 bytes"},
    {"line ends of CR alone",
     [](const ScratchFolder& f) { return scriptOf(f, "10800 key a\r10 close\r"); }, 2,
     "script line 1: the line ends are CR only"},
    {"a byte-order mark and CR LF line ends",
     [](const ScratchFolder& f) { return scriptOf(f, "\xEF\xBB\xBF" "10800 shot intro\r\n10 close\r\n"); }, 0, ""},
    {"an empty clock, which counts as unset",
     [](const ScratchFolder& f) {
         auto variables = scriptOf(f, "10800 shot intro\n10 close\n");
         variables.push_back("HEADLESS_CLOCK=");
         return variables;
     },
     0, ""},
    {"a clock with control characters",
     [](const ScratchFolder& f) {
         auto variables = scriptOf(f, "10 close\n");
         // Echoed raw, the escape byte and the newline would break the one-line rule, so the
         // expected message has them spelled out as \x1b and \n.
         variables.push_back("HEADLESS_CLOCK=1\x1b[2J\n2:00:00");
         return variables;
     },
     2, "HEADLESS_CLOCK: \"1\\x1b[2J\\n2:00:00\" is not a time of day HH:MM:SS"},
    {"a clock with a byte that is no character",
     [](const ScratchFolder& f) {
         auto variables = scriptOf(f, "10 close\n");
         variables.push_back("HEADLESS_CLOCK=1\xff");
         return variables;
     },
     2, "HEADLESS_CLOCK: \"1\\xff\" is not a time of day HH:MM:SS"},
};

// Accepts silence or a single line of printable ASCII closed by a newline. Text without that
// newline fails.
bool isOneCleanLine(const std::string& text) {
    if (text.empty() || text.back() != '\n') return text.empty();
    // Stops short of the closing newline, so an earlier one counts as a control character:
    // "a\nb\n" fails at index 1.
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] < 32 || text[i] > 126) return false;
    return true;
}

TEST(HeadlessHostileScript, EachGetsItsMessageAndStatusAndNothingHangs) {
    for (const auto& c : kHostileScripts) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        e2e::HeadlessOptions options;
        options.environment = c.prepare(folder);
        options.timeoutSeconds = 60;
        // The script argument stays empty because the row's own HEADLESS_SCRIPT names the script
        // under test.
        auto run = e2e::runHeadless(RALLY_BINARY, "", options);
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.status, c.status) << run.describe();
        EXPECT_NE(run.standardError.find(c.message), std::string::npos) << run.standardError;
        EXPECT_TRUE(isOneCleanLine(run.standardError)) << run.standardError;
        if (c.status == 0) {
            EXPECT_TRUE(run.pngShot("intro")) << run.describe();
        }
    }
}

// A long script where the memory is short: one line and status 1, not an
// abort. The limit is set by a small wrapper, so that only the program has it.
TEST(HeadlessHostileScript, RunningOutOfMemoryIsOneLineAndStatus1) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' own memory does not fit a limit of the address space";
#else
    ScratchFolder folder;
    // The limit is in KiB, so 40960 is 40 MiB. Status 125 keeps a refused limit apart from the
    // expected 1, and exec makes the program inherit the limit and report its own status.
    folder.write("wrapper", "#!/bin/sh\nulimit -v 40960 || exit 125\nexec \"" RALLY_BINARY "\"\n");
    chmod((folder / "wrapper").c_str(), 0755);
    // 60008 bytes with the newline, below the 65536 a line may have. The loop stops at 279 such
    // lines, 16742232 bytes, so neither size check refuses the script and only memory can run out.
    const std::string line = "1 text " + std::string(60000, 'x') + "\n";
    std::string script;
    while (script.size() + line.size() < platform::headless::kLongestScriptBytes) script += line;
    e2e::HeadlessOptions options;
    options.timeoutSeconds = 60;
    auto small = e2e::runHeadless((folder / "wrapper").string(), "10 close\n", options);
    ASSERT_EQ(small.status, 0) << "the limit is too small for any run here: " << small.describe();
    auto run = e2e::runHeadless((folder / "wrapper").string(), script, options);
    EXPECT_EQ(run.status, 1) << run.describe();
    EXPECT_EQ(run.standardError, "rally: out of memory\n");
#endif
}

}  // namespace
