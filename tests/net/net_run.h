// Two programs at once for the network tests: each started headless with its
// own script and arguments, in a scratch folder of its own (as e2e::runHeadless
// does, through support/child_process.h, but without waiting for the end), then
// read back (exit status, output, events.log, shots) once it ended or was
// killed.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "e2e/headless_run.h"
#include "support/child_process.h"

namespace net_run {

class Running {
public:
    Running(const std::vector<std::string>& arguments, const std::string& script,
            const std::vector<std::pair<std::string, std::string>>& files = {},
            const std::vector<std::string>& variables = {}) {
        result_.directory = e2e::detail::makeRunDirectory();
        const auto& root = result_.directory->path();
        result_.workDirectory = root / "work";
        result_.outDirectory = root / "out";
        std::filesystem::create_directory(result_.workDirectory);
        for (const auto& [name, text] : files) e2e::detail::writeWholeFile(result_.workDirectory / name, text);
        e2e::detail::writeWholeFile(root / "script.txt", script);
        std::vector<std::string> environment{"HEADLESS_SCRIPT=" + (root / "script.txt").string(),
                                             "HEADLESS_OUT=" + result_.outDirectory.string()};
        environment.insert(environment.end(), variables.begin(), variables.end());
        std::vector<std::string> args{RALLY_BINARY};
        args.insert(args.end(), arguments.begin(), arguments.end());
        outPath_ = root / "stdout.txt";
        errPath_ = root / "stderr.txt";
        program_ = std::make_unique<testing_support::ChildProgram>(
            testing_support::ProgramStart{.arguments = args,
                                          .environment = testing_support::environmentFor(environment),
                                          .workDirectory = result_.workDirectory,
                                          .output = outPath_,
                                          .errors = errPath_});
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

    // The host's "hosting on port PORT, join code CODE", once it is printed.
    std::optional<std::pair<std::string, std::string>> hosting(int timeoutSeconds = 20) {
        const std::regex line("hosting on port ([0-9]+), join code ([A-Z0-9]{3}-[A-Z0-9]{3}-[A-Z0-9]{3})\n");
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
        while (std::chrono::steady_clock::now() < deadline) {
            std::smatch match;
            const std::string out = e2e::detail::readWholeFile(outPath_);
            if (std::regex_search(out, match, line)) return std::pair{match[1].str(), match[2].str()};
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::nullopt;
    }

    void killNow() { program_->kill(); }

    // Waits for the end (killing it after `timeoutSeconds`) and reads it back.
    const e2e::HeadlessResult& finish(int timeoutSeconds = 120) {
        if (!finished_) {
            result_.status = program_->wait(timeoutSeconds);
            result_.timedOut = program_->timedOut();
            result_.standardOutput = e2e::detail::readWholeFile(outPath_);
            result_.standardError = e2e::detail::readWholeFile(errPath_);
            finished_ = true;
        }
        return result_;
    }

private:
    e2e::HeadlessResult result_;
    std::filesystem::path outPath_, errPath_;
    std::unique_ptr<testing_support::ChildProgram> program_;
    bool finished_ = false;
};

}  // namespace net_run
