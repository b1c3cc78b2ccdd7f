// The game's pacing log written during a headless run: the title wipe's 400
// pauses on the virtual clock, a run whose log cannot be kept or runs out of
// room, and the report that tools/pace_report.py makes of a log.
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/headless_run.h"
#include "e2e/shell_shots.h"
#include "support/child_process.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScratchFolder;

struct Pause {
    double startMs, askedMs, returnedMs;
};

std::vector<Pause> readPauses(const std::string& text) {
    std::vector<Pause> pauses;
    for (const auto& line : e2e::detail::splitLines(text)) {
        if (line.starts_with("#")) continue;
        std::istringstream in(line);
        Pause p{};
        in >> p.startMs >> p.askedMs >> p.returnedMs;
        EXPECT_TRUE(in && in.peek() == EOF) << line;
        pauses.push_back(p);
    }
    return pauses;
}

const std::string kMenuThenOut = shell_shots::kToTheMenu;

e2e::HeadlessOptions withPaceLog(const std::string& path) {
    e2e::HeadlessOptions options;
    options.environment = {"RALLY_PACE_LOG=" + path};
    return options;
}

TEST(PaceLogRun, TheTitleWipeShowsAsFourHundredPausesOfItsLengthBackToBack) {
    auto run = e2e::runHeadless(RALLY_BINARY, kMenuThenOut, withPaceLog("pace.log"));
    ASSERT_EQ(run.status, 3) << run.describe();
    const std::string text = run.workFile("pace.log");
    EXPECT_TRUE(text.starts_with("# pacing log: start_ms asked_ms returned_ms\n")) << text.substr(0, 80);
    std::vector<Pause> wipe;
    for (const Pause& p : readPauses(text))
        if (p.askedMs == 2.5) wipe.push_back(p);
    ASSERT_EQ(wipe.size(), 400u);
    for (std::size_t i = 0; i < wipe.size(); ++i) {
        EXPECT_DOUBLE_EQ(wipe[i].returnedMs - wipe[i].startMs, 2.5) << i;
        if (i > 0) {
            EXPECT_DOUBLE_EQ(wipe[i].startMs, wipe[i - 1].returnedMs) << i;  // drawing takes no time here
        }
    }
    EXPECT_DOUBLE_EQ(wipe.back().returnedMs - wipe.front().startMs, 1000);
}

struct UnkeptLog {
    const char* what;
    void (*prepare)(const fs::path& work);
    const char* path;
    const char* cause;
};

// A pipe without a reader would hold the run up for ever at start.
const UnkeptLog kUnkeptLogs[] = {
    {"a missing folder", [](const fs::path&) {}, "no-such-folder/pace.log", "No such file or directory"},
    {"a pipe", [](const fs::path& work) { mkfifo((work / "pace.log").c_str(), 0644); }, "pace.log",
     "not a regular file"},
};

TEST(PaceLogRun, ALogThatCannotBeKeptIsSaidOnceAndChangesNothingElse) {
    auto plain = e2e::runHeadless(RALLY_BINARY, kMenuThenOut);
    for (const auto& c : kUnkeptLogs) {
        SCOPED_TRACE(c.what);
        auto options = withPaceLog(c.path);
        options.prepare = c.prepare;
        options.timeoutSeconds = 30;
        auto unkept = e2e::runHeadless(RALLY_BINARY, kMenuThenOut, options);
        EXPECT_FALSE(unkept.timedOut);
        EXPECT_EQ(unkept.status, plain.status) << unkept.describe();
        EXPECT_EQ(unkept.outFile("events.log"), plain.outFile("events.log"));
        EXPECT_EQ(unkept.standardError, "rally: no pacing log kept (cannot open " + std::string(c.path) + ": " +
                                            c.cause + ")\n" + plain.standardError);
    }
}

// What the report tool prints for `log`, and its exit status (-1 when it
// could not be run).
struct PaceReport {
    int status = -1;
    std::vector<std::string> lines;
};

PaceReport paceReport(const fs::path& log) {
    ScratchFolder folder("pace-report-");
    testing_support::ChildProgram report({.arguments = {"python3", TEST_SOURCE_DIR "/../tools/pace_report.py", log.string()},
                                          .environment = testing_support::environmentFor({}),
                                          .output = folder / "out"});
    const int status = report.wait(60);
    return {report.endSignal() == 0 ? status : -1, e2e::detail::splitLines(folder.read("out"))};
}

TEST(PaceLogRun, TheReportGivesTheWipesAndTheMatchFramesAgainstWhatTheyAsked) {
    // One Player: the wipe, a serve, 3 s of frames, Escape back to the menu.
    const std::string script = kMenuThenOut + "10 key Home\n10 key Enter\n1500 key Space\n3000 key Escape\n";
    auto run = e2e::runHeadless(RALLY_BINARY, script, withPaceLog("pace.log"));
    ASSERT_EQ(run.status, 3) << run.describe();
    const auto report = paceReport(run.workDirectory / "pace.log").lines;
    ASSERT_EQ(report.size(), 3u) << run.workFile("pace.log").substr(0, 200);
    for (int wipe : {0, 1})
        EXPECT_EQ(report[wipe], "title wipe " + std::to_string(wipe + 1) +
                                    ": 1000.0 ms for 1000.0 ms asked (+0.00 %); "
                                    "lateness median 0.000 ms, p99 0.000 ms, max 0.000 ms");
    // A frame's pollKey takes 0.05 ms of virtual time, outside its pacing loop.
    EXPECT_TRUE(report[2].starts_with("match frames: ")) << report[2];
    EXPECT_NE(report[2].find(" 10.050 ms each for 10.000 ms asked (+0.50 %); outside the pacing loop median "
                             "0.050 ms, mean 0.050 ms; lateness median 0.000 ms, p99 0.000 ms, max 0.000 ms"),
              std::string::npos)
        << report[2];
}

// A log whose last line lost its end is refused, not read as a shorter number.
TEST(PaceLogRun, TheReportRefusesACutOffLine) {
    ScratchFolder folder;
    folder.write("cut.log", "# pacing log: start_ms asked_ms returned_ms\n1.000 2.500 3.500\n12409.500 2.500 12412.");
    EXPECT_EQ(paceReport(folder / "cut.log").status, 1);
    folder.write("whole.log", "# pacing log: start_ms asked_ms returned_ms\n1.000 2.500 3.500\n");
    EXPECT_EQ(paceReport(folder / "whole.log").status, 0);
}

// The status of a child process (see inChild) that could not set up.
constexpr int kCannotPrepare = 77;

// A log on a file system with room for less than the run's lines: it holds the
// first of them, whole, and the run says once, naming itself, what was lost.
TEST(PaceLogRun, ALogThatRunsOutOfRoomKeepsWholeLinesAndSaysSoOnce) {
    auto roomy = e2e::runHeadless(RALLY_BINARY, kMenuThenOut, withPaceLog("pace.log"));
    const std::string whole = roomy.workFile("pace.log");
    ASSERT_GT(whole.size(), 4096u) << "the run's log must not fit the small file system";
    ScratchFolder folder;
    fs::create_directory(folder / "small");
    // The mount is the child's own: what the run left is copied out of it.
    int status = testing_support::inChild([&] {
        if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", (folder / "small").c_str(), "tmpfs", 0, "size=4k") != 0)
            return kCannotPrepare;
        auto run = e2e::runHeadless(RALLY_BINARY, kMenuThenOut, withPaceLog((folder / "small/pace.log").string()));
        folder.write("pace.log", e2e::detail::readWholeFile(folder / "small/pace.log"));
        folder.write("stderr.txt", run.standardError);
        return run.status;
    });
    if (status == kCannotPrepare) GTEST_SKIP() << "no way to mount a small file system here";
    EXPECT_EQ(status, roomy.status);
    EXPECT_EQ(folder.read("stderr.txt"),
              roomy.standardError + "rally: pacing log not written in full: No space left on device\n");
    const std::string kept = folder.read("pace.log");
    EXPECT_GT(kept.size(), 1000u) << "the lines that fitted are kept";
    EXPECT_LE(kept.size(), 4096u);
    EXPECT_TRUE(kept.ends_with("\n")) << kept.substr(kept.size() - std::min<std::size_t>(kept.size(), 40));
    EXPECT_TRUE(whole.starts_with(kept)) << "the log is the run's first lines";
    EXPECT_EQ(paceReport(folder / "pace.log").status, 0);
}

}  // namespace
