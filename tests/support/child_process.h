// The tests' one way of running a program or a piece of a test as a child
// process. ChildProgram starts a program (the game, the tool) with the
// arguments, environment, folder and standard streams a test gives, and waits
// for it within a time or kills it; inChild runs a piece of the test itself in
// a child, for what must not touch the test's own process (resource limits,
// mounts, ignored signals). POSIX only, as the tests that start programs.
//
//     testing_support::ChildProgram pacer({.arguments = {PACER_BINARY},
//                                         .environment = testing_support::environmentFor({}),
//                                         .inputText = "250\n"});
//     EXPECT_EQ(pacer.wait(30), 0);
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace testing_support {

// Runs `work` in a child process and returns its exit status (128 + the
// signal when it was killed).
inline int inChild(const std::function<int()>& work) {
    pid_t child = fork();
    if (child == 0) _exit(work());
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A program's status when it could not be started (or not as the user asked).
inline constexpr int kCannotStart = 126;

// The id of a process that has ended (and been waited for): a run that
// left files named by its id can be told from a live one.
inline pid_t endedProcessId() {
    pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

// The exit status of a wait status; 128 + the signal when killed.
inline int exitStatusOf(int waitStatus) {
    if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
    return -1;
}

// The test's own environment without the headless mode's variables, then
// `extra` (NAME=value), each replacing any of the same name.
inline std::vector<std::string> environmentFor(const std::vector<std::string>& extra) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        if (!std::string_view(*entry).starts_with("HEADLESS_")) environment.emplace_back(*entry);
    for (const auto& variable : extra) {
        const std::string name = variable.substr(0, variable.find('=') + 1);
        std::erase_if(environment, [&](const std::string& entry) { return entry.starts_with(name); });
        environment.push_back(variable);
    }
    return environment;
}

struct ProgramStart {
    std::vector<std::string> arguments = {};    // the first is the program's path, or a name on PATH
    std::vector<std::string> environment = {};  // all of it, NAME=value (environmentFor)
    std::filesystem::path workDirectory = {};   // empty: the test's own
    std::filesystem::path input = "/dev/null";  // standard input, read from this file,
    std::optional<std::string> inputText = {};  // or these bytes on a pipe
    std::filesystem::path output = "/dev/null";  // standard output and error: these files,
    std::filesystem::path errors = "/dev/null";  // made or emptied
    // Run as this user (and group), when the test runs as the superuser.
    std::optional<uid_t> user = {};
};

// A program running as a child; killed (SIGKILL) and waited for when it goes
// before it ended.
class ChildProgram {
public:
    explicit ChildProgram(const ProgramStart& start) {
        // Everything the child needs is made before the fork: after it, only
        // plain system calls.
        std::vector<std::string> arguments = start.arguments, environment = start.environment;
        std::vector<char*> argv, envp;
        for (auto& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        for (auto& entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);
        const std::string work = start.workDirectory.string(), input = start.input.string(),
                          output = start.output.string(), errors = start.errors.string();
        int pipeEnds[2] = {-1, -1};
        if (start.inputText && pipe(pipeEnds) != 0) throw std::runtime_error("no pipe");
        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("cannot fork");
        if (pid_ == 0) {
            int in = start.inputText ? pipeEnds[0] : open(input.c_str(), O_RDONLY);
            int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (in < 0 || out < 0 || err < 0 || (!work.empty() && chdir(work.c_str()) != 0)) _exit(kCannotStart);
            dup2(in, 0);
            dup2(out, 1);
            dup2(err, 2);
            if (start.inputText) close(pipeEnds[1]);
            if (start.user && getuid() == 0 &&
                (setgroups(0, nullptr) != 0 || setgid(*start.user) != 0 || setuid(*start.user) != 0))
                _exit(kCannotStart);
            execvpe(argv[0], argv.data(), envp.data());
            _exit(errno == EACCES ? kCannotStart : 127);  // as a shell says it: not allowed, or not there
        }
        if (start.inputText) {
            close(pipeEnds[0]);
            signal(SIGPIPE, SIG_IGN);
            // Far below a pipe's size, so it never waits for the program.
            ssize_t written = write(pipeEnds[1], start.inputText->data(), start.inputText->size());
            (void)written;
            close(pipeEnds[1]);
        }
    }
    ~ChildProgram() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    pid_t pid() const { return pid_; }
    void kill(int signalNumber = SIGKILL) const { ::kill(pid_, signalNumber); }

    // Waits for the end, killing the program after `timeoutSeconds`; its exit
    // status (128 + the signal when killed). Again after the end: the same.
    int wait(int timeoutSeconds) {
        if (ended_) return status_;
        int waitStatus = 0;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
        // Looks often at first, for the tests that time short runs, then
        // every 5 ms.
        std::chrono::microseconds pause(20);
        while (waitpid(pid_, &waitStatus, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                waitpid(pid_, &waitStatus, 0);
                timedOut_ = true;
                break;
            }
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::microseconds(5000));
        }
        ended_ = true;
        status_ = exitStatusOf(waitStatus);
        signal_ = WIFSIGNALED(waitStatus) ? WTERMSIG(waitStatus) : 0;
        return status_;
    }
    // Killed by wait's timeout.
    bool timedOut() const { return timedOut_; }
    // The signal that ended it, once waited for; 0 when it exited (even with
    // a status of 128 + a signal of its own).
    int endSignal() const { return signal_; }

private:
    pid_t pid_ = -1;
    bool ended_ = false, timedOut_ = false;
    int status_ = -1, signal_ = 0;
};

}  // namespace testing_support
