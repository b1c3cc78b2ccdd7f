// A headless out folder that someone has prepared against the run, or that
// fills up, or that holds the program's own delay file: no file outside it is
// touched, nothing blocks, the run ends with a message naming the file, and no
// broken file is left under its final name.
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/headless_run.h"
#include "support/scratch_folder.h"
#include "support/child_process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScratchFolder;
using testing_support::inChild;

// Read back after the run: a write that followed a planted link would have changed it.
const std::string kVictim = "not yours\n";
constexpr const char* kTwoShots = "100 shot a\n100 shot b\n100 close\n";
// Without a "close" the run ends by running out, through the final shot.
constexpr const char* kRunOut = "100 shot a\n";

// One name planted in the out folder and how the run must end. The plant functions are plain
// pointers, so their lambdas can capture nothing and get the scratch folder as an argument. Rows
// that leave out the script take both shots and a close.
struct HostileOut {
    const char* what;
    void (*plant)(const ScratchFolder& folder);  // into "out"; "victim" lies beside it
    int status;
    const char* message;  // part of standard error
    const char* script = kTwoShots;
};

void linkToVictim(const ScratchFolder& folder, const std::string& name) {
    fs::create_symlink(folder / "victim", folder / "out" / name);
}

// A taken log name ends the run with status 2, a taken shot name with status 1. The dangling link
// matters because fs::exists follows links and calls such a name free, while a plain open for
// writing would create the file it points to. The pipes are there because opening one for writing
// waits until a reader comes.
const HostileOut kHostileOuts[] = {
    {"events.log a link", [](const ScratchFolder& f) { linkToVictim(f, "events.log"); }, 2,
     "events.log: the name is taken by a link"},
    {"a shot's name a link", [](const ScratchFolder& f) { linkToVictim(f, "b.png"); }, 1,
     "b.png: the name is taken by a link"},
    {"the last shot's name a dangling link",
     [](const ScratchFolder& f) { fs::create_symlink(f / "nowhere", f / "out/final.png"); }, 1,
     "final.png: the name is taken by a link", kRunOut},
    {"a shot's name a pipe", [](const ScratchFolder& f) { mkfifo((f / "out/a.png").c_str(), 0644); }, 1,
     "a.png: the name is taken by something that is not a regular file"},
    {"events.log a pipe", [](const ScratchFolder& f) { mkfifo((f / "out/events.log").c_str(), 0644); }, 2,
     "events.log: the name is taken by something that is not a regular file"},
    {"events.log a folder", [](const ScratchFolder& f) { fs::create_directory(f / "out/events.log"); }, 2,
     "events.log: the name is taken by something that is not a regular file"},
};

TEST(HeadlessHostileOut, PlantedNamesAreRefusedAndNothingOutsideIsTouched) {
    for (const auto& c : kHostileOuts) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        folder.write("victim", kVictim);
        // The folder has to be there before planting, as each row puts its entry inside it.
        fs::create_directory(folder / "out");
        c.plant(folder);
        e2e::HeadlessOptions options;
        options.environment = {"HEADLESS_OUT=" + (folder / "out").string()};
        options.timeoutSeconds = 60;
        auto run = e2e::runHeadless(RALLY_BINARY, c.script, options);
        // A run stuck on opening one of the pipes would show up here.
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.status, c.status) << run.standardError;
        EXPECT_NE(run.standardError.find(c.message), std::string::npos) << run.standardError;
        EXPECT_EQ(folder.read("victim"), kVictim);
        // Temporaries have names that start with a dot, so a refused shot must not leave one
        // behind either.
        for (const auto& entry : fs::directory_iterator(folder / "out"))
            EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
    }
}

TEST(HeadlessHostileOut, AnOutFolderThatCannotBeMadeIsSaidForWhatIsThere) {
    struct Case {
        const char* what;
        std::string out;  // under the scratch folder
        void (*plant)(const ScratchFolder& folder);
        // The scratch folder's path is known only once a case runs, so OUT holds the place of its
        // "out" entry until then.
        std::string cause;  // after "HEADLESS_OUT: cannot make "OUT": "
    };
    const Case cases[] = {
        {"a dangling link", "out", [](const ScratchFolder& f) { fs::create_symlink("missing", f / "out"); },
         "it is a dangling link (to \"missing\")"},
        {"a dangling link on the way", "out/shots",
         [](const ScratchFolder& f) { fs::create_symlink("/nonexistent/x", f / "out"); },
         "\"OUT\" is a dangling link (to \"/nonexistent/x\")"},
        {"a link to a link that leads nowhere", "out",
         [](const ScratchFolder& f) {
             // Two links in a row, out to next to missing. The message is to name what out itself
             // points to, "next", and not the end of the chain.
             fs::create_symlink("missing", f / "next");
             fs::create_symlink("next", f / "out");
         },
         "it is a dangling link (to \"next\")"},
        {"a plain file", "out", [](const ScratchFolder& f) { f.write("out", kVictim); }, "Not a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        c.plant(folder);
        const std::string out = (folder / c.out).string();
        e2e::HeadlessOptions options;
        options.environment = {"HEADLESS_OUT=" + out};
        options.timeoutSeconds = 60;
        auto run = e2e::runHeadless(RALLY_BINARY, kTwoShots, options);
        EXPECT_EQ(run.status, 2) << run.describe();
        std::string cause = c.cause;
        // Only the first OUT is replaced, and a cause without it stays as it is. With the scratch
        // folder at F, the second case expects: cannot make "F/out/shots": "F/out" is a dangling
        // link (to "/nonexistent/x").
        if (auto at = cause.find("OUT"); at != std::string::npos) cause.replace(at, 3, (folder / "out").string());
        // The whole of standard error is compared, so a second message would fail the test too.
        EXPECT_EQ(run.standardError, "HEADLESS_OUT: cannot make \"" + out + "\": " + cause + "\n");
        // Making the folder through the link would have created its target.
        EXPECT_FALSE(fs::exists(folder / "missing"));
    }
}

// Shots and a log that would land on the program's delay.txt, by whatever
// path: the run is refused before it starts, and the file stays as it was.
struct OverTheDelayFile {
    const char* what;
    const char* binary;
    std::string script;
    std::string out;  // HeadlessOptions::out: "" for the working folder
    std::vector<std::string> environment;
    // Makes links in the run's root folder, the working folder's parent.
    void (*prepare)(const fs::path& root);
    // Looked for as a part of standard error. The rows mostly begin within the path, because the
    // folders above it differ from run to run, and end with the output it belongs to.
    const char* file;  // the output that would have been the delay file
};

// Compared byte for byte after the runs, so a rewrite with another line end would show as well.
const std::string kDelay = "300\r\n";
// The question answered with 0, which keeps the old count.
const std::string kShotNamedDelay = "500 shot delay\n10 key 0\n10 key Enter\n";

void delayBehindLink(const fs::path& root, const std::string& target) {
    // create_symlink fails on a name that is taken, so the file laid down for the run goes first.
    // A relative target counts from the link's own folder: "../out/x.txt" in work leads to
    // out/x.txt beside it.
    fs::remove(root / "work/delay.txt");
    fs::create_symlink(target, root / "work/delay.txt");
}

// The rows reach the same file by ways that comparing path strings would miss: a linked folder, a
// path with "..", a link to a file that does not exist yet, and a second hard link. They also go
// through the kinds of output: text dump, picture, colours, temporary and event log.
const OverTheDelayFile kOverTheDelayFile[] = {
    {"a text shot named delay, HEADLESS_OUT unset", PACER_BINARY, kShotNamedDelay, "", {}, nullptr,
     "\"./delay.txt\" (the shot delay)"},
    {"a text shot named delay, HEADLESS_OUT the current folder", PACER_BINARY, kShotNamedDelay, "",
     {"HEADLESS_OUT=."}, nullptr, "\"./delay.txt\" (the shot delay)"},
    {"HEADLESS_OUT a link to the working folder", PACER_BINARY, kShotNamedDelay, "here", {},
     [](const fs::path& root) { fs::create_symlink("work", root / "here"); }, "delay.txt\" (the shot delay)"},
    {"HEADLESS_OUT the working folder by a way round", PACER_BINARY, kShotNamedDelay, "out/../work", {},
     [](const fs::path& root) { fs::create_directory(root / "out"); }, "delay.txt\" (the shot delay)"},
    {"delay.txt a link to a shot's text dump", RALLY_BINARY, "10 shot x\n10 close\n", "out", {},
     [](const fs::path& root) {
         fs::create_directory(root / "out");
         // The link's target gets the usual count, so that reading delay.txt through it still
         // gives 300.
         e2e::detail::writeWholeFile(root / "out/x.txt", kDelay);
         delayBehindLink(root, "../out/x.txt");
     },
     "x.txt\" (the shot x)"},
    {"delay.txt a link to a picture not made yet, in a folder not made yet", RALLY_BINARY, "10 shot x\n10 close\n",
     "out", {}, [](const fs::path& root) { delayBehindLink(root, "../out/x.png"); }, "x.png\" (the shot x)"},
    {"the last shot's colours behind delay.txt", PACER_BINARY, "10 shot a\n", "out", {},
     [](const fs::path& root) { delayBehindLink(root, "../out/final.colours.txt"); },
     "final.colours.txt\" (the shot final)"},
    {"delay.txt a link to a temporary that an ended run left for a shot's picture", RALLY_BINARY,
     "10 shot x\n10 close\n", "out", {},
     [](const fs::path& root) {
         // Temporaries of ended processes are cleared away at a start, which would here delete the
         // very file that delay.txt leads to. The name therefore needs the number of a process
         // that is really gone.
         const pid_t ended = testing_support::endedProcessId();
         const std::string temporary = ".x.png.new-" + std::to_string(ended) + "-0";
         fs::create_directory(root / "out");
         e2e::detail::writeWholeFile(root / "out" / temporary, kDelay);
         delayBehindLink(root, "../out/" + temporary);
     },
     "-0\" (the shot x)"},
    {"events.log another name of delay.txt", RALLY_BINARY, "10 close\n", "out", {},
     [](const fs::path& root) {
         fs::create_directory(root / "out");
         // A hard link is an ordinary file to every check of its type; only the identity of the
         // file shows that the log and delay.txt are one. This needs delay.txt to be in place
         // before the row is prepared.
         fs::create_hard_link(root / "work/delay.txt", root / "out/events.log");
     },
     "events.log\" (the event log)"},
};

// The names in `folder`, sorted; none when it is missing.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code missing;
    // With the error code a missing folder gives an iterator already at its end instead of an
    // exception; one row starts without its out folder.
    for (const auto& entry : fs::directory_iterator(folder, missing)) names.push_back(entry.path().filename());
    // A directory is listed in no fixed order, and the lists are compared as a whole.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(HeadlessHostileOut, NoOutputReplacesTheDelayFileByAnyPath) {
    for (const auto& c : kOverTheDelayFile) {
        SCOPED_TRACE(c.what);
        e2e::HeadlessOptions options;
        options.files = {{"delay.txt", kDelay}};
        options.out = c.out;
        options.environment = c.environment;
        fs::path out;
        std::vector<std::string> before;
        // Runs inside runHeadless, once the working folder exists, and fills in out and before for
        // the check after the run. Both are captured by reference and must outlive the call.
        options.prepare = [&](const fs::path& work) {
            if (c.prepare) c.prepare(work.parent_path());
            out = c.out.empty() ? work : work.parent_path() / c.out;
            // Taken after the row's own preparation, so that planted files count as having been
            // there.
            before = namesIn(out);
        };
        options.timeoutSeconds = 60;
        auto run = e2e::runHeadless(c.binary, c.script, options);
        EXPECT_EQ(run.status, 2) << run.describe();
        EXPECT_TRUE(run.standardError.starts_with("HEADLESS_OUT: ")) << run.standardError;
        EXPECT_NE(run.standardError.find(c.file), std::string::npos) << run.standardError;
        EXPECT_NE(run.standardError.find("is the program's delay.txt"), std::string::npos) << run.standardError;
        // Exactly one newline: the refusal is a single line with nothing after it.
        EXPECT_EQ(std::count(run.standardError.begin(), run.standardError.end(), '\n'), 1) << run.standardError;
        EXPECT_EQ(run.standardOutput, "");
        // fs::exists follows links, so this is false where delay.txt points to a file that was
        // never made, and there is no content to compare.
        if (fs::exists(run.workDirectory / "delay.txt")) {
            EXPECT_EQ(run.workFile("delay.txt"), kDelay);
        }
        // Not even an event log may have been added, since the refusal comes before the run
        // starts.
        EXPECT_EQ(namesIn(out), before) << "the out folder changed";
    }
}

// The counterpart to the refusals: sharing only the name delay.txt, or only the folder of the
// shots, is no reason to refuse a run. In the second case delay.txt leads to kept.txt, which no
// shot of the script writes.
TEST(HeadlessHostileOut, AShotNamedDelayBesideTheDelayFileRunsAsUsual) {
    struct Case {
        const char* what;
        void (*prepare)(const fs::path& root);
    };
    const Case cases[] = {
        {"delay.txt in the working folder, the shots in a folder of their own", [](const fs::path&) {}},
        {"delay.txt a link to another file among the shots",
         [](const fs::path& root) {
             fs::create_directory(root / "out");
             e2e::detail::writeWholeFile(root / "out/kept.txt", kDelay);
             delayBehindLink(root, "../out/kept.txt");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        e2e::HeadlessOptions options;
        options.files = {{"delay.txt", kDelay}};
        options.prepare = [&](const fs::path& work) { c.prepare(work.parent_path()); };
        options.timeoutSeconds = 60;
        auto run = e2e::runHeadless(PACER_BINARY, kShotNamedDelay, options);
        EXPECT_EQ(run.status, 0) << run.describe();
        EXPECT_EQ(run.textShot("delay").size(), 25u) << run.describe();
        EXPECT_EQ(run.workFile("delay.txt"), kDelay);
    }
}

// The status of a child process (see inChild) that could not set up.
constexpr int kCannotPrepare = 77;

// What a run into a folder with too little room must leave: a failure naming
// the cause, whole shots and whole log lines only, no temporaries.
int checkRunOutOfRoom(const fs::path& out, const std::string& cause) {
    std::string script;
    // Thirty shots are meant to be more than the folder can take, so that the run fails before it
    // reaches its close.
    for (int i = 0; i < 30; ++i) script += "50 shot s" + std::to_string(i) + "\n";
    e2e::HeadlessOptions options;
    options.environment = {"HEADLESS_OUT=" + out.string()};
    options.timeoutSeconds = 60;
    auto run = e2e::runHeadless(RALLY_BINARY, script + "50 close\n", options);
    // Runs in a child process, where a failed expectation would not reach the parent's test
    // result. Each broken rule therefore has a number of its own, which becomes the child's status
    // and is spelled out in the parent's message.
    if (run.timedOut || run.status != 1) return 10;
    if (run.standardError.find(cause) == std::string::npos) return 11;
    std::string log = e2e::detail::readWholeFile(out / "events.log");
    // An empty log is accepted, as even the first line may not have fitted; otherwise the last
    // byte has to end a line.
    if (!log.empty() && log.back() != '\n') return 12;
    for (const auto& entry : fs::directory_iterator(out)) {
        std::string name = entry.path().filename();
        if (name.starts_with(".")) return 13;
        if (name.ends_with(".png") && !testing_support::readIndexedPng(entry.path())) return 14;
    }
    return 0;
}

TEST(HeadlessHostileOut, AFullFolderEndsTheRunAndLeavesOnlyWholeFiles) {
    ScratchFolder folder;
    fs::create_directory(folder / "out");
    int status = inChild([&] {
        // The order counts: first a mount namespace of the child's own, then every mount made
        // private so that nothing spreads back, and only then the small file system over the out
        // folder. It goes away with the child, so nothing has to be unmounted.
        if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", (folder / "out").c_str(), "tmpfs", 0, "size=12k") != 0)
            return kCannotPrepare;
        // The files have to be checked in the child too, because the parent does not see this
        // mount.
        return checkRunOutOfRoom(folder / "out", "No space left on device");
    });
    if (status == kCannotPrepare) GTEST_SKIP() << "no way to mount a small file system here";
    EXPECT_EQ(status, 0) << "10: not status 1, 11: no cause, 12: a line cut, 13: a temporary left, 14: a broken shot";
}

// What text shots on a disk that fills must leave: each shot with both of its
// files or with neither, and "shot NAME" in the log for just those that are
// there.
int checkWholeTextShots(const fs::path& out) {
    constexpr int kShots = 30;
    std::string script;
    for (int i = 0; i < kShots; ++i) script += "50 shot s" + std::to_string(i) + "\n";
    e2e::HeadlessOptions options;
    options.environment = {"HEADLESS_OUT=" + out.string()};
    options.timeoutSeconds = 60;
    auto run = e2e::runHeadless(PACER_BINARY, script + "50 close\n", options);
    if (run.timedOut || run.status != 1) return 10;
    if (run.standardError.find("No space left on device") == std::string::npos) return 11;
    // A log line that found no room takes the log with it.
    const bool hasLog = fs::exists(out / "events.log");
    const auto logged = e2e::detail::splitLines(e2e::detail::readWholeFile(out / "events.log"));
    for (int i = 0; i < kShots; ++i) {
        const std::string name = "s" + std::to_string(i);
        bool text = fs::exists(out / (name + ".txt")), colours = fs::exists(out / (name + ".colours.txt"));
        // Either file alone, the text or its colours, is half a shot.
        if (text != colours) return 15;
        bool inLog = std::any_of(logged.begin(), logged.end(), [&](const std::string& line) {
            // Matched at the end of the line, because a search anywhere would find "shot s1" in
            // the line for s10.
            return line.ends_with(" shot " + name);
        });
        // Checked both ways: a shot in the folder must be logged, and a logged one must be there.
        // Without a log only the pairs of files can be judged.
        if (hasLog && text != inLog) return 16;
    }
    for (const auto& entry : fs::directory_iterator(out))
        if (entry.path().filename().string().starts_with(".")) return 13;
    return 0;
}

TEST(HeadlessHostileOut, AFullFolderKeepsEachTextShotWholeOrAbsent) {
    // The disk fills after either file of a shot, as the sizes go.
    for (const char* size : {"size=8k", "size=12k", "size=16k", "size=20k", "size=24k"}) {
        // Where a page has 4 KB, the sizes run from two pages to six, one more each time, so the
        // room ends at a different file.
        SCOPED_TRACE(size);
        ScratchFolder folder;
        fs::create_directory(folder / "out");
        int status = inChild([&] {
            if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                mount("tmpfs", (folder / "out").c_str(), "tmpfs", 0, size) != 0)
                return kCannotPrepare;
            return checkWholeTextShots(folder / "out");
        });
        // Leaves the whole test at the first size, as the others need the same kind of mount.
        if (status == kCannotPrepare) GTEST_SKIP() << "no way to mount a small file system here (it needs root)";
        EXPECT_EQ(status, 0) << "10: not status 1, 11: no cause, 13: a temporary left, "
                                "15: a shot with one of its files, 16: the log not telling the shots that are there";
    }
}

TEST(HeadlessHostileOut, AFileSizeLimitEndsTheRunAndLeavesOnlyWholeFiles) {
    ScratchFolder folder;
    fs::create_directory(folder / "out");
    // By default SIGXFSZ kills the process that writes past the limit. Ignored, it lets the write
    // fail with "File too large", which the program can report. Both settings are made in the
    // child to keep them off the test program itself.
    int status = inChild([&] {
        // The limit and the ignored signal go on to the program.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit is 300 bytes for each file, not for the folder as a whole, so small files
        // still fit beside one that fails.
        rlimit limit{300, 300};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return kCannotPrepare;
        return checkRunOutOfRoom(folder / "out", "File too large");
    });
    // Lowering a limit needs no special rights, so a child that could not prepare counts as a
    // failure here and is not skipped.
    EXPECT_EQ(status, 0) << "10: not status 1, 11: no cause, 12: a line cut, 13: a temporary left, 14: a broken shot";
}

}  // namespace
