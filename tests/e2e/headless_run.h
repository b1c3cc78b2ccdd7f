// Running a real program headless for an end-to-end test: a fresh temporary
// directory, the key script, HEADLESS_SCRIPT / HEADLESS_OUT / HEADLESS_CLOCK set,
// no standard input; then the exit status, what it printed, events.log and the
// shots, read back.
//
//     auto run = e2e::runHeadless(RALLY_BINARY, "100 key Escape\n100 shot end\n");
//     EXPECT_EQ(run.status, 0) << run.describe();
//     EXPECT_EQ(run.textShot("end")[0].substr(0, 5), "Hello");
//
// The directory (a support/scratch_folder.h) is removed when the last copy of
// the result goes; set RALLY_TEST_KEEP=1 in the environment to keep it for a
// look.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/child_process.h"
#include "support/png_reader.h"
#include "support/scratch_folder.h"
#include "support/text_files.h"

namespace e2e {

using testing_support::IndexedPng;
using testing_support::readIndexedPng;

struct HeadlessOptions {
    // HEADLESS_CLOCK; empty leaves it unset (the program's default time of day).
    std::string clock;
    // Files written into the working directory before the run, e.g.
    // {"delay.txt", "1000\r\n"}.
    std::vector<std::pair<std::string, std::string>> files;
    // Called with the working directory after `files`, for what is not a
    // plain file (links, pipes, folders).
    std::function<void(const std::filesystem::path&)> prepare;
    // HEADLESS_OUT, relative to the run's root directory (which is not the
    // working directory); it does not exist before the run. Empty leaves
    // HEADLESS_OUT unset, so the shots land in the working directory.
    std::string out = "out";
    // Extra environment variables, NAME=value; they replace any of the same
    // name, HEADLESS_SCRIPT included.
    std::vector<std::string> environment;
    // A guard against a program that never ends; it is killed after this long.
    int timeoutSeconds = 300;
};

struct LogEntry {
    double timeMs = 0;
    std::string event;  // "tone 400 1", "shot menu", "exit 0"
};

namespace detail {

using testing_support::readWholeFile;
using testing_support::splitLines;

inline void writeWholeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// The run's directories, removed with everything in them when the last
// result referring to them goes.
using RunDirectory = testing_support::ScratchFolder;

inline std::shared_ptr<RunDirectory> makeRunDirectory() { return std::make_shared<RunDirectory>("rally-e2e-"); }

}  // namespace detail

struct HeadlessResult {
    int status = -1;        // the exit status; 128 + the signal when killed
    bool timedOut = false;  // killed by the timeout guard
    std::string standardOutput;
    std::string standardError;
    std::filesystem::path workDirectory;  // the program's current directory
    std::filesystem::path outDirectory;   // where the shots and events.log are
    std::shared_ptr<detail::RunDirectory> directory;

    // A file in the out directory (shots, events.log); "" when missing.
    bool hasOutFile(const std::string& name) const { return std::filesystem::exists(outDirectory / name); }
    std::string outFile(const std::string& name) const { return detail::readWholeFile(outDirectory / name); }
    // A file in the working directory ("delay.txt"); "" when missing.
    bool hasWorkFile(const std::string& name) const { return std::filesystem::exists(workDirectory / name); }
    std::string workFile(const std::string& name) const { return detail::readWholeFile(workDirectory / name); }

    // events.log, one entry per line. A line without a time gets -1.
    std::vector<LogEntry> log() const {
        std::vector<LogEntry> entries;
        for (const auto& line : detail::splitLines(outFile("events.log"))) {
            LogEntry entry{-1, line};
            auto blank = line.find(' ');
            if (blank != std::string::npos) {
                try {
                    std::size_t used = 0;
                    double time = std::stod(line.substr(0, blank), &used);
                    if (used == blank) entry = {time, line.substr(blank + 1)};
                } catch (const std::exception&) {
                }
            }
            entries.push_back(entry);
        }
        return entries;
    }
    // The events of the log without their times.
    std::vector<std::string> logEvents() const {
        std::vector<std::string> events;
        for (const auto& entry : log()) events.push_back(entry.event);
        return events;
    }
    // A text-screen shot: the 25 lines of NAME.txt, and of NAME.colours.txt.
    std::vector<std::string> textShot(const std::string& name) const {
        return detail::splitLines(outFile(name + ".txt"));
    }
    std::vector<std::string> colourShot(const std::string& name) const {
        return detail::splitLines(outFile(name + ".colours.txt"));
    }
    // A graphics-screen shot, NAME.png; nothing when missing or not indexed.
    std::optional<IndexedPng> pngShot(const std::string& name) const {
        return readIndexedPng(outDirectory / (name + ".png"));
    }

    // Everything worth seeing when an expectation fails.
    std::string describe() const {
        std::ostringstream text;
        text << "exit status " << status << (timedOut ? " (killed: timed out)" : "") << "\n--- stderr:\n"
             << standardError << "--- stdout (" << standardOutput.size() << " bytes)\n--- events.log:\n"
             << outFile("events.log") << "--- directory: " << workDirectory.parent_path().string() << "\n";
        return text.str();
    }
};

// Runs `binary` headless on `script` and waits for it to end.
inline HeadlessResult runHeadless(const std::string& binary, const std::string& script,
                                  const HeadlessOptions& options = {}) {
    HeadlessResult result;
    result.directory = detail::makeRunDirectory();
    const auto& root = result.directory->path();
    result.workDirectory = root / "work";
    result.outDirectory = options.out.empty() ? result.workDirectory : root / options.out;
    std::filesystem::create_directory(result.workDirectory);
    for (const auto& [name, text] : options.files) detail::writeWholeFile(result.workDirectory / name, text);
    if (options.prepare) options.prepare(result.workDirectory);
    detail::writeWholeFile(root / "script.txt", script);

    std::vector<std::string> variables{"HEADLESS_SCRIPT=" + (root / "script.txt").string()};
    if (!options.out.empty()) variables.push_back("HEADLESS_OUT=" + result.outDirectory.string());
    if (!options.clock.empty()) variables.push_back("HEADLESS_CLOCK=" + options.clock);
    variables.insert(variables.end(), options.environment.begin(), options.environment.end());
    const auto outPath = root / "stdout.txt", errPath = root / "stderr.txt";
    testing_support::ChildProgram program({.arguments = {binary},
                                           .environment = testing_support::environmentFor(variables),
                                           .workDirectory = result.workDirectory,
                                           .output = outPath,
                                           .errors = errPath});
    result.status = program.wait(options.timeoutSeconds);
    result.timedOut = program.timedOut();
    result.standardOutput = detail::readWholeFile(outPath);
    result.standardError = detail::readWholeFile(errPath);
    return result;
}

}  // namespace e2e
