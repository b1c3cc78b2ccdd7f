// Plain input and output for the text backends on Windows (see text_io.h).
#include "platform/terminal/text_io.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <chrono>
#include <cmath>

namespace platform {

namespace {

constexpr DWORD kPipePollMs = 5;

int gOutputError = 0;

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

// A pipe has no waitable state: it is looked into until bytes, its end or the
// time limit come.
bool waitForPipe(HANDLE pipe, double timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double, std::milli>(timeoutMs);
    for (;;) {
        DWORD available = 0;
        if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) || available > 0) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        Sleep(kPipePollMs);
    }
}

DWORD wholeMs(double ms) { return ms <= 0 ? 0 : static_cast<DWORD>(std::ceil(ms)); }

}  // namespace

void usePlainStandardStreams() {
    _setmode(0, _O_BINARY);
    _setmode(1, _O_BINARY);
}

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const unsigned chunk = bytes.size() > 65536 ? 65536u : static_cast<unsigned>(bytes.size());
        const int written = _write(fd, bytes.data(), chunk);
        if (written <= 0) {
            int error = written < 0 ? errno : EIO;
            if (error != EPIPE && error != EINVAL && gOutputError == 0) gOutputError = error;
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

int firstOutputError() { return gOutputError; }

// fd -1 is a plain sleep, as with poll.
bool waitForInput(int fd, double timeoutMs) {
    if (fd < 0) {
        Sleep(wholeMs(timeoutMs));
        return false;
    }
    HANDLE input = handleOf(fd);
    DWORD mode = 0;
    switch (GetFileType(input)) {
        case FILE_TYPE_PIPE:
            return waitForPipe(input, timeoutMs);
        case FILE_TYPE_CHAR:
            if (!GetConsoleMode(input, &mode)) return true;  // NUL: its end is there at once
            return WaitForSingleObject(input, wholeMs(timeoutMs)) == WAIT_OBJECT_0;
        default:
            return true;  // a file is always ready
    }
}

}  // namespace platform
