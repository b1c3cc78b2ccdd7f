// Running the real pacer for a test: with standard input from a pipe (the
// plain-lines mode), optionally as an unprivileged user, or on a
// pseudo-terminal that the test types into. Each run is in a given folder and
// is killed if it does not end in time.
#pragma once

#include <fcntl.h>
#include <grp.h>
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

namespace pacer_test {

inline constexpr uid_t kNobody = 65534;
inline constexpr int kCannotStart = 126;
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

// The child's side after fork.
[[noreturn]] inline void startPacer(const std::string& folder, bool unprivileged,
                                    const std::vector<std::string>& environment = {}) {
    unsetenv("HEADLESS_SCRIPT");
    for (const auto& entry : environment) putenv(const_cast<char*>(entry.c_str()));
    if (chdir(folder.c_str()) != 0) _exit(kCannotStart);
    if (unprivileged && getuid() == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(kCannotStart);
    }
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

// pacer with `input` on a pipe as its standard input.
inline PacerRun runWithPipe(const std::filesystem::path& folder, const std::string& input,
                            const PipeOptions& options = {}) {
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("no pipes");
    pid_t child = fork();
    if (child < 0) throw std::runtime_error("cannot fork");
    if (child == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        detail::startPacer(folder.string(), options.unprivileged, options.environment);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    signal(SIGPIPE, SIG_IGN);
    ssize_t written = write(in[1], input.data(), input.size());  // far below a pipe's size
    (void)written;
    close(in[1]);

    PacerRun run;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kTimeoutSeconds);
    bool outOpen = true, errOpen = true;
    while ((outOpen || errOpen) && !detail::pastDeadline(deadline)) {
        pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        if (poll(fds, 2, 100) <= 0) continue;
        if (outOpen && fds[0].revents) outOpen = detail::drain(out[0], run.output);
        if (errOpen && fds[1].revents) errOpen = detail::drain(err[0], run.errors);
    }
    if (outOpen || errOpen) {
        kill(child, SIGKILL);
        run.timedOut = true;
    }
    int waitStatus = 0;
    waitpid(child, &waitStatus, 0);
    close(out[0]);
    close(err[0]);
    run.status = detail::statusOf(waitStatus);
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
            detail::startPacer(folder.string(), false);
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
