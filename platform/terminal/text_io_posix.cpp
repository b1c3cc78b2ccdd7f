// Plain input and output for the text backends (see text_io.h).
#include "platform/terminal/text_io.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>

namespace platform {

namespace {

// Plain descriptor input and output on top of write and poll, with the first output error kept in
// one variable for the whole process.
int gOutputError = 0;

}  // namespace

// With SIGPIPE ignored, such a write returns EPIPE, which writeAll drops without recording.
void usePlainStandardStreams() { std::signal(SIGPIPE, SIG_IGN); }

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && errno == EAGAIN) {
            // A full non-blocking descriptor is waited on for up to 100 ms; whatever poll says,
            // the loop simply tries the write again.
            pollfd out{fd, POLLOUT, 0};
            poll(&out, 1, 100);
        } else {
            // A write that returns 0 sets no errno, so EIO stands in for it.
            int error = written < 0 ? errno : EIO;
            if (error != EPIPE && gOutputError == 0) gOutputError = error;
            return;
        }
    }
}

int firstOutputError() { return gOutputError; }

bool waitForInput(int fd, double timeoutMs) {
    pollfd in{fd, POLLIN, 0};
    int wait = timeoutMs <= 0 ? 0 : static_cast<int>(std::ceil(timeoutMs));
    int ready = poll(&in, 1, wait);
    // An interrupted poll returns -1 and so counts as no input.
    return ready > 0;
}

}  // namespace platform
