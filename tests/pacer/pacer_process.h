// Running the real pacer for a test: with standard input from a pipe (the
// plain-lines mode), optionally as an unprivileged user, through the kit's
// ChildProgram, or on a pseudo-terminal that the test types into. Each run is
// in a given folder and is killed if it does not end in time.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/scratch_folder.h"

namespace pacer_test {

inline constexpr uid_t kNobody = 65534;
inline constexpr int kCannotStart = testing_support::kCannotStart;
inline constexpr int kTimeoutSeconds = 30;

struct PacerRun {
    int status = -1;  // the exit status; 128 + the signal when killed
    bool timedOut = false;
    std::string output;  // standard output, or everything the terminal got
    std::string errors;
};

namespace detail {

inline int statusOf(int waitStatus) {
    if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
    return -1;
}

// The child's side after fork, on the terminal.
[[noreturn]] inline void startPacer(const std::string& folder) {
    unsetenv("HEADLESS_SCRIPT");
    if (chdir(folder.c_str()) != 0) _exit(kCannotStart);
    execl(PACER_BINARY, PACER_BINARY, static_cast<char*>(nullptr));
    _exit(kCannotStart);
}

// Reads what is there on `fd` into `into`; false at its end.
inline bool drain(int fd, std::string& into) {
    char buffer[4096];
    ssize_t count = read(fd, buffer, sizeof buffer);
    if (count > 0) into.append(buffer, static_cast<std::size_t>(count));
    return count > 0 || (count < 0 && (errno == EINTR || errno == EAGAIN));
}

inline bool pastDeadline(std::chrono::steady_clock::time_point deadline) {
    return std::chrono::steady_clock::now() > deadline;
}

}  // namespace detail

struct PipeOptions {
    bool unprivileged = false;         // as user "nobody" when run by the superuser
    std::vector<std::string> environment;  // NAME=value
};

// pacer with `input` on a pipe as its standard input, through
// support/child_process.h; what it writes goes to a scratch folder of its
// own, so that `folder` holds only what pacer made there.
inline PacerRun runWithPipe(const std::filesystem::path& folder, const std::string& input,
                            const PipeOptions& options = {}) {
    testing_support::ScratchFolder streams("pacer-streams-");
    testing_support::ProgramStart start{.arguments = {PACER_BINARY},
                                        .environment = testing_support::environmentFor(options.environment),
                                        .workDirectory = folder,
                                        .inputText = input,
                                        .output = streams / "out",
                                        .errors = streams / "errors"};
    if (options.unprivileged) start.user = kNobody;
    testing_support::ChildProgram pacer(start);
    PacerRun run;
    run.status = pacer.wait(kTimeoutSeconds);
    run.timedOut = pacer.timedOut();
    run.output = streams.read("out");
    run.errors = streams.read("errors");
    return run;
}

// A run of pacer on a pseudo-terminal of 80 x 25.
class TerminalSession {
public:
    explicit TerminalSession(const std::filesystem::path& folder) {
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) throw std::runtime_error("no pseudo-terminal");
        tcgetattr(slave_, &before_);
        child_ = fork();
        if (child_ < 0) throw std::runtime_error("cannot fork");
        if (child_ == 0) {
            setsid();
            ioctl(slave_, TIOCSCTTY, 0);
            dup2(slave_, 0);
            dup2(slave_, 1);
            dup2(slave_, 2);
            close(master_);
            close(slave_);
            detail::startPacer(folder.string());
        }
    }
    ~TerminalSession() {
        if (child_ > 0 && !ended_) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
        close(master_);
        close(slave_);
    }
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Reads the terminal's output until it holds `text`; false after the timeout.
    bool waitFor(const std::string& text) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kTimeoutSeconds);
        while (output_.find(text) == std::string::npos) {
            if (detail::pastDeadline(deadline)) return false;
            readSome(100);
        }
        return true;
    }
    void type(const std::string& bytes) {
        ssize_t written = write(master_, bytes.data(), bytes.size());
        (void)written;
    }
    void sendSignal(int number) { kill(child_, number); }

    // Waits for the program to end, reading all it writes meanwhile.
    PacerRun finish() {
        PacerRun run;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kTimeoutSeconds);
        int waitStatus = 0;
        while (waitpid(child_, &waitStatus, WNOHANG) == 0) {
            if (detail::pastDeadline(deadline)) {
                kill(child_, SIGKILL);
                waitpid(child_, &waitStatus, 0);
                run.timedOut = true;
                break;
            }
            readSome(20);
        }
        ended_ = true;
        while (readSome(0)) {
        }
        run.status = detail::statusOf(waitStatus);
        run.output = output_;
        return run;
    }
    // The terminal's modes before the program started, and now.
    const termios& modesBefore() const { return before_; }
    termios modesNow() const {
        termios now{};
        tcgetattr(slave_, &now);
        return now;
    }

private:
    bool readSome(int waitMs) {
        pollfd in{master_, POLLIN, 0};
        if (poll(&in, 1, waitMs) <= 0 || !(in.revents & POLLIN)) return false;
        return detail::drain(master_, output_);
    }

    int master_ = -1;
    int slave_ = -1;
    pid_t child_ = -1;
    bool ended_ = false;
    termios before_{};
    std::string output_;
};

}  // namespace pacer_test
