// The plain-lines backend, for standard input that is not a terminal: the text
// screen's rows go to standard output as plain lines when the program next waits
// or ends, and answers come from standard input one byte at a time, so that
// `echo 250 | pacer` works. The end of input counts as Enter, so a program
// waiting for more than the input holds still comes to an end.
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <utility>

#include "platform/pacing/time_of_day.h"
#include "platform/services/platform.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/line_printer.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/text_io.h"

namespace platform {

namespace {

constexpr int kInput = 0;
constexpr int kOutput = 1;
constexpr double kIdleWaitMs = 100;
constexpr int kNoByte = -1;
constexpr int kEndOfInput = -2;

class PlainLinesBackend final : public Backend {
public:
    PlainLinesBackend() { usePlainStandardStreams(); }

    void attach(const Screen& screen) override { screen_ = &screen; }
    double nowMs() override {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
    }
    void sleepUntil(double deadlineMs) override {
        printRows();
        for (double left = deadlineMs - nowMs(); left > 0; left = deadlineMs - nowMs()) {
            SignalWatch::endIfSignalled();
            waitForInput(-1, left < kIdleWaitMs ? left : kIdleWaitMs);  // a plain sleep
        }
        SignalWatch::endIfSignalled();
    }
    void polled() override { takeByte(0); }
    void idle() override { takeByte(kIdleWaitMs); }
    std::vector<KeyEvent> takeKeyEvents() override {
        SignalWatch::endIfSignalled();
        return std::exchange(events_, {});
    }
    void sound(double, double, double) override {}
    double secondsSinceMidnight() override { return localSecondsSinceMidnight(); }
    void finish(int) override { printRows(); }

private:
    void printRows() {
        if (!screen_ || screen_->version == printedVersion_) return;
        printedVersion_ = screen_->version;
        writeAll(kOutput, printer_.changedRows(*screen_));
    }

    // At most one key at a time, so that a long line never overflows the
    // keyboard queue.
    void takeByte(double waitMs) {
        printRows();
        SignalWatch::endIfSignalled();
        if (!events_.empty()) return;
        int byte = readByte(waitMs);
        SignalWatch::endIfSignalled();
        if (byte == kNoByte) return;
        if (byte == kEndOfInput) {
            deliver(std::string(1, keys::kEnter));
            return;
        }
        bool afterCarriageReturn = std::exchange(afterCarriageReturn_, byte == '\r');
        if (byte == '\n' && afterCarriageReturn) return;  // CR LF is one Enter
        deliver(plainByteKey(static_cast<unsigned char>(byte)));
    }

    // The next byte of standard input, kNoByte when none came in time,
    // kEndOfInput from the end on (an unreadable input ends too).
    int readByte(double waitMs) {
        if (atEnd_) return kEndOfInput;
        if (!waitForInput(kInput, waitMs)) return kNoByte;
        unsigned char byte = 0;
        ssize_t count = read(kInput, &byte, 1);
        if (count == 1) return byte;
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) return kNoByte;
        atEnd_ = true;
        return kEndOfInput;
    }

    void deliver(const std::string& code) {
        if (code.empty()) return;
        events_.push_back({true, code, static_cast<unsigned char>(code[0])});
        events_.push_back({false, code, static_cast<unsigned char>(code[0])});
    }

    SignalWatch signals_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    const Screen* screen_ = nullptr;
    std::uint64_t printedVersion_ = ~std::uint64_t{0};
    LinePrinter printer_;
    std::vector<KeyEvent> events_;
    bool atEnd_ = false;
    bool afterCarriageReturn_ = false;
};

}  // namespace

std::unique_ptr<Backend> makePlainLinesBackend() { return std::make_unique<PlainLinesBackend>(); }

}  // namespace platform
