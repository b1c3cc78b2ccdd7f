// Headless runs that are killed while they take shots: what the signal meets
// half way through a shot goes with the run, what a run that could not clear up
// left goes at the next start, and the log gets no line for the signal.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/headless_run.h"
#include "support/child_process.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScratchFolder;

std::string temporaryOf(const std::string& file, long process, int attempt = 0) {
    return "." + file + ".new-" + std::to_string(process) + "-" + std::to_string(attempt);
}

// The hidden names in `folder`: temporaries, if any are left.
std::vector<std::string> hiddenNames(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code missing;
    for (const auto& entry : fs::directory_iterator(folder, missing)) {
        std::string name = entry.path().filename();
        if (name.starts_with(".")) names.push_back(name);
    }
    return names;
}

TEST(HeadlessKilled, TheTemporariesOfEndedRunsGoAtTheNextStartWhateverTheirShots) {
    const long ended = testing_support::endedProcessId(), alive = getpid();
    struct Planted {
        std::string name;
        bool folder;  // a folder rather than a file
        bool stays;
    };
    const std::vector<Planted> planted = {
        {temporaryOf("s1.png", ended), false, false},
        {temporaryOf("menu.colours.txt", ended, 3), false, false},
        {temporaryOf("menu.txt", ended, 12), false, false},
        {temporaryOf("s1.png", alive), false, true},         // a run still going on
        {temporaryOf("notes", ended), false, true},          // no shot's file
        {temporaryOf("my.notes.txt", ended), false, true},   // no shot's name
        {"." + std::string("s1.png.new-") + std::to_string(ended), false, true},  // not a temporary's form
        {temporaryOf("s2.png", ended), true, true},
        {temporaryOf("kept.png", ended), false, true},       // delay.txt leads there
    };
    e2e::HeadlessOptions options;
    options.prepare = [&](const fs::path& work) {
        const fs::path out = work.parent_path() / "out";
        fs::create_directory(out);
        for (const auto& p : planted) {
            if (p.folder) fs::create_directory(out / p.name);
            else e2e::detail::writeWholeFile(out / p.name, "300\r\n");
        }
        fs::create_symlink("../out/" + temporaryOf("kept.png", ended), work / "delay.txt");
    };
    options.timeoutSeconds = 60;
    auto run = e2e::runHeadless(RALLY_BINARY, "10 shot other\n10 close\n", options);
    ASSERT_EQ(run.status, 0) << run.describe();
    for (const auto& p : planted) EXPECT_EQ(fs::exists(run.outDirectory / p.name), p.stays) << p.name;
    EXPECT_EQ(run.workFile("delay.txt"), "300\r\n");
}

// A headless program started in the background on `script`, with its shots in
// `out` and no standard streams.
testing_support::ProgramStart headlessStart(const std::string& binary, const fs::path& script, const fs::path& out,
                                            const fs::path& work) {
    return {.arguments = {binary},
            .environment = testing_support::environmentFor({"HEADLESS_SCRIPT=" + script.string(), "HEADLESS_OUT=" + out.string()}),
            .workDirectory = work};
}

// Each signal lands somewhere in a run of shots, now and then between the
// steps of one: a run that has made a shot's temporary and not yet put it in
// place, if nothing took it away, would leave it behind.
TEST(HeadlessKilled, ASignalDuringShotsLeavesNoTemporaryAndNoLogLine) {
    constexpr int kRuns = 100;
    ScratchFolder folder;
    std::string script;
    for (int i = 0; i < 3000; ++i) script += "1 shot s" + std::to_string(i) + "\n";
    folder.write("script.txt", script);
    fs::create_directory(folder / "work");
    int killedWhileShooting = 0;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const fs::path out = folder / "out";
        for (const char* program : {RALLY_BINARY, PACER_BINARY}) {
            fs::remove_all(out);
            fs::create_directory(out);
            testing_support::ChildProgram child(headlessStart(program, folder / "script.txt", out, folder / "work"));
            // Until the first shot is there, then on for a while that varies
            // from run to run.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!fs::exists(out / "events.log") || fs::file_size(out / "events.log") == 0) {
                if (std::chrono::steady_clock::now() > deadline) break;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500 + 397 * run % 20000));
            child.kill(SIGTERM);
            child.wait(30);
            if (child.endSignal() == SIGTERM) ++killedWhileShooting;
            EXPECT_EQ(hiddenNames(out), std::vector<std::string>{}) << program;
            const auto log = e2e::detail::splitLines(e2e::detail::readWholeFile(out / "events.log"));
            ASSERT_FALSE(log.empty()) << program;
            EXPECT_EQ(log.back().find(" exit "), std::string::npos) << program << ": " << log.back();
        }
    }
    // Killed as a SIGTERM kills, not ended by the program, nearly every time.
    EXPECT_GT(killedWhileShooting, kRuns);
}

}  // namespace
