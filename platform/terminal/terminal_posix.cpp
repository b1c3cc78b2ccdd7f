// The terminal backend: the 80 x 25 text screen on a colour terminal and keys
// read raw (no line editing, no echo). The terminal's own state is saved at the
// start and put back on every way out: a normal end, an exception (the
// destructor), an ending signal, and Ctrl+C, which ends the program with
// status 130.
#include "platform/terminal/terminal.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/terminal/ansi_screen.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/raw_console.h"
#include "platform/terminal/text_io.h"

namespace platform {

namespace {

constexpr int kInput = 0;
constexpr int kOutput = 1;
// How long an Escape waits for the rest of a sequence before it counts as the
// Escape key.
constexpr double kEscapeWaitMs = 30;

// The alternate screen, the cursor hidden, no automatic margins (so that the
// bottom right cell does not scroll), black background.
constexpr std::string_view kEnterSequence = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0;37;40m\x1b[2J";
constexpr std::string_view kLeaveSequence = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

// Kept outside the object so that the signal handler can reach it.
termios gSavedModes{};
volatile std::sig_atomic_t gModesChanged = 0;

// Async-signal-safe: only tcsetattr and write.
void restoreTerminal() {
    if (!gModesChanged) return;
    gModesChanged = 0;
    tcsetattr(kInput, TCSAFLUSH, &gSavedModes);
    ssize_t ignored = write(kOutput, kLeaveSequence.data(), kLeaveSequence.size());
    (void)ignored;
}

termios rawModes(termios modes) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    modes.c_cflag |= CS8;
    modes.c_cc[VMIN] = 0;
    modes.c_cc[VTIME] = 0;
    return modes;
}

class TerminalBackend final : public RawConsoleBackend {
public:
    TerminalBackend() : RawConsoleBackend(restoreTerminal) {
        if (!isatty(kInput) || !isatty(kOutput) || tcgetattr(kInput, &gSavedModes) != 0)
            throw BackendUnavailable("standard input and output are not a terminal");
        termios raw = rawModes(gSavedModes);
        if (tcsetattr(kInput, TCSAFLUSH, &raw) != 0) throw BackendUnavailable("the terminal cannot take raw keys");
        gModesChanged = 1;
        writeAll(kOutput, kEnterSequence);
        measureTerminal();
    }
    ~TerminalBackend() override { restoreTerminal(); }

    void finish(int) override { restoreTerminal(); }

private:
    void present() override {
        if (SignalWatch::takeResized()) {
            measureTerminal();
            ansi_.invalidate();
            redrawAll();
        }
        if (screenChanged()) writeAll(kOutput, ansi_.update(screen(), rows_, columns_));
    }

    void gatherKeys(double waitMs) override {
        if (decoder_.waiting()) {
            double waited = nowMs() - escapeSinceMs_;
            if (waited >= kEscapeWaitMs) {
                deliverAll(decoder_.flush());
            } else if (waitMs > kEscapeWaitMs - waited) {
                waitMs = kEscapeWaitMs - waited;
            }
        }
        if (waitForInput(kInput, waitMs)) readKeys();
    }

    void readKeys() {
        char bytes[256];
        ssize_t count = read(kInput, bytes, sizeof bytes);
        if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN)) {
            throw ProgramEnd{kHungUpStatus};  // the terminal is gone
        }
        if (count < 0) return;
        bool wasWaiting = decoder_.waiting();
        deliverAll(decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(count))));
        if (decoder_.waiting() && !wasWaiting) escapeSinceMs_ = nowMs();
    }

    void deliverAll(const std::vector<std::string>& codes) {
        for (const auto& code : codes) deliver(code);
    }

    void measureTerminal() {
        winsize size{};
        if (ioctl(kOutput, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
            rows_ = size.ws_row;
            columns_ = size.ws_col;
        }
    }

    AnsiScreen ansi_;
    KeyDecoder decoder_;
    double escapeSinceMs_ = 0;
    int rows_ = kTextRows;
    int columns_ = kTextColumns;
};

}  // namespace

std::unique_ptr<Backend> makeTerminalBackend() { return std::make_unique<TerminalBackend>(); }

}  // namespace platform
