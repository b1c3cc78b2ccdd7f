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
#include <chrono>
#include <csignal>
#include <ctime>
#include <utility>

#include "platform/terminal/ansi_screen.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/text_io.h"

namespace platform {

namespace {

constexpr int kInput = 0;
constexpr int kOutput = 1;
constexpr char kControlC = 3;
constexpr int kInterruptedStatus = 130;
constexpr int kHungUpStatus = 129;
// How long idle() waits for a key, and how long an Escape waits for the rest
// of a sequence before it counts as the Escape key.
constexpr double kIdleWaitMs = 50;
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

int keyId(const std::string& code) {
    auto last = static_cast<unsigned char>(code.back());
    return code.size() == 2 ? 256 + last : last;
}

class TerminalBackend final : public Backend {
public:
    TerminalBackend() : signals_(restoreTerminal) {
        if (!isatty(kInput) || !isatty(kOutput) || tcgetattr(kInput, &gSavedModes) != 0)
            throw BackendUnavailable("standard input and output are not a terminal");
        termios raw = rawModes(gSavedModes);
        if (tcsetattr(kInput, TCSAFLUSH, &raw) != 0) throw BackendUnavailable("the terminal cannot take raw keys");
        gModesChanged = 1;
        writeAll(kOutput, kEnterSequence);
        measureTerminal();
    }
    ~TerminalBackend() override { restoreTerminal(); }

    void attach(const Screen& screen) override { screen_ = &screen; }
    double nowMs() override {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
    }
    void sleepUntil(double deadlineMs) override {
        for (double left = deadlineMs - nowMs(); left > 0; left = deadlineMs - nowMs())
            serviceOnce(left < kIdleWaitMs ? left : kIdleWaitMs);
        serviceOnce(0);
    }
    void polled() override { serviceOnce(0); }
    void idle() override {
        if (events_.empty()) serviceOnce(kIdleWaitMs);
    }
    std::vector<KeyEvent> takeKeyEvents() override {
        SignalWatch::endIfSignalled();
        return std::exchange(events_, {});
    }
    void sound(double, double, double) override {}  // a terminal has no speaker worth the name
    double secondsSinceMidnight() override {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
    }
    void finish(int) override { restoreTerminal(); }

private:
    // One round: end on a signal, show what changed, gather keys for up to
    // `waitMs`.
    void serviceOnce(double waitMs) {
        SignalWatch::endIfSignalled();
        if (SignalWatch::takeResized()) {
            measureTerminal();
            ansi_.invalidate();
            shownVersion_ = ~screenVersion();
        }
        repaint();
        if (decoder_.waiting()) {
            double waited = nowMs() - escapeSinceMs_;
            if (waited >= kEscapeWaitMs) {
                deliver(decoder_.flush());
            } else if (waitMs > kEscapeWaitMs - waited) {
                waitMs = kEscapeWaitMs - waited;
            }
        }
        if (waitForInput(kInput, waitMs)) readKeys();
        SignalWatch::endIfSignalled();
    }

    std::uint64_t screenVersion() const { return screen_ ? screen_->version : 0; }

    void repaint() {
        if (!screen_ || screen_->version == shownVersion_) return;
        shownVersion_ = screen_->version;
        writeAll(kOutput, ansi_.update(*screen_, rows_, columns_));
    }

    void readKeys() {
        char bytes[256];
        ssize_t count = read(kInput, bytes, sizeof bytes);
        if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN)) {
            throw ProgramEnd{kHungUpStatus};  // the terminal is gone
        }
        if (count < 0) return;
        bool wasWaiting = decoder_.waiting();
        deliver(decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(count))));
        if (decoder_.waiting() && !wasWaiting) escapeSinceMs_ = nowMs();
    }

    void deliver(const std::vector<std::string>& codes) {
        for (const auto& code : codes) {
            if (code.size() == 1 && code[0] == kControlC) throw ProgramEnd{kInterruptedStatus};
            events_.push_back({true, code, keyId(code)});
            events_.push_back({false, code, keyId(code)});
        }
    }

    void measureTerminal() {
        winsize size{};
        if (ioctl(kOutput, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
            rows_ = size.ws_row;
            columns_ = size.ws_col;
        }
    }

    SignalWatch signals_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    const Screen* screen_ = nullptr;
    std::uint64_t shownVersion_ = ~std::uint64_t{0};
    AnsiScreen ansi_;
    KeyDecoder decoder_;
    double escapeSinceMs_ = 0;
    std::vector<KeyEvent> events_;
    int rows_ = kTextRows;
    int columns_ = kTextColumns;
};

}  // namespace

std::unique_ptr<Backend> makeTerminalBackend() { return std::make_unique<TerminalBackend>(); }

}  // namespace platform
