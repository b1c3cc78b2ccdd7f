// Running a piece of a test in a child process, for what must not touch the
// test's own process: resource limits, mounts, ignored signals.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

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

}  // namespace testing_support
