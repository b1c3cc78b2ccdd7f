// Two programs at once for the network tests: each started headless with its
// own script and arguments, in a temporary directory of its own, then read back
// (exit status, output, events.log, shots) once it ended or was killed.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

namespace net_run {

class Running {
public:
    Running(const std::vector<std::string>& arguments, const std::string& script,
            const std::vector<std::pair<std::string, std::string>>& files = {},
            const std::vector<std::string>& variables = {}) {
        result_.directory = e2e::detail::makeRunDirectory();
        const auto& root = result_.directory->root;
        result_.workDirectory = root / "work";
        result_.outDirectory = root / "out";
        std::filesystem::create_directory(result_.workDirectory);
        for (const auto& [name, text] : files) e2e::detail::writeWholeFile(result_.workDirectory / name, text);
        e2e::detail::writeWholeFile(root / "script.txt", script);
        std::vector<std::string> environment;
        for (char** entry = environ; *entry; ++entry)
            if (!e2e::detail::isHeadlessVariable(*entry)) environment.emplace_back(*entry);
        environment.push_back("HEADLESS_SCRIPT=" + (root / "script.txt").string());
        environment.push_back("HEADLESS_OUT=" + result_.outDirectory.string());
        environment.insert(environment.end(), variables.begin(), variables.end());
        std::vector<char*> envp;
        for (auto& entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::vector<std::string> args{RALLY_BINARY};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        outPath_ = (root / "stdout.txt").string();
        errPath_ = (root / "stderr.txt").string();
        const std::string work = result_.workDirectory.string();
        child_ = fork();
        if (child_ < 0) throw std::runtime_error("cannot fork");
        if (child_ == 0) {
            int in = open("/dev/null", O_RDONLY);
            int out = open(outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int err = open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (in < 0 || out < 0 || err < 0 || chdir(work.c_str()) != 0) _exit(126);
            dup2(in, 0);
            dup2(out, 1);
            dup2(err, 2);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
    }
    ~Running() {
        if (child_ > 0) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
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

    void killNow() { kill(child_, SIGKILL); }

    // Waits for the end (killing it after `timeoutSeconds`) and reads it back.
    const e2e::HeadlessResult& finish(int timeoutSeconds = 120) {
        if (child_ > 0) {
            int waitStatus = 0;
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
            while (waitpid(child_, &waitStatus, WNOHANG) == 0) {
                if (std::chrono::steady_clock::now() > deadline) {
                    kill(child_, SIGKILL);
                    waitpid(child_, &waitStatus, 0);
                    result_.timedOut = true;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            child_ = -1;
            if (WIFEXITED(waitStatus)) result_.status = WEXITSTATUS(waitStatus);
            if (WIFSIGNALED(waitStatus)) result_.status = 128 + WTERMSIG(waitStatus);
            result_.standardOutput = e2e::detail::readWholeFile(outPath_);
            result_.standardError = e2e::detail::readWholeFile(errPath_);
        }
        return result_;
    }

private:
    e2e::HeadlessResult result_;
    std::string outPath_, errPath_;
    pid_t child_ = -1;
};

}  // namespace net_run
