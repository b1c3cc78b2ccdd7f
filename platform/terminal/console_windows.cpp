// The terminal backend on Windows: the 80 x 25 text screen drawn into a screen
// buffer of its own, so that the console's earlier content comes back at the
// end, and keys read as console input events (no line editing, no echo; Ctrl+C
// arrives as a key and ends the program with status 130). The console's input
// mode and screen buffer are put back on every way out: a normal end, an
// exception (the destructor), and the console's control events.
#include <windows.h>

#include <chrono>
#include <ctime>
#include <utility>

#include "platform/system.h"
#include "platform/terminal/console_translation.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/text_io.h"

namespace platform {

namespace {

constexpr char kControlC = 3;
constexpr int kInterruptedStatus = 130;
constexpr int kHungUpStatus = 129;
constexpr double kIdleWaitMs = 50;
constexpr DWORD kEventsAtOnce = 64;

// Kept outside the object so that the control handler's thread can reach them.
HANDLE gInput = INVALID_HANDLE_VALUE;
HANDLE gFormerOutput = INVALID_HANDLE_VALUE;
DWORD gSavedInputMode = 0;
volatile LONG gModesChanged = 0;

void restoreConsole() {
    if (InterlockedExchange(&gModesChanged, 0) == 0) return;
    SetConsoleMode(gInput, gSavedInputMode);
    SetConsoleActiveScreenBuffer(gFormerOutput);
}

int keyId(const std::string& code) {
    auto last = static_cast<unsigned char>(code.back());
    return code.size() == 2 ? 256 + last : last;
}

DWORD wholeMs(double ms) { return ms <= 0 ? 0 : static_cast<DWORD>(ms + 0.999); }

class ConsoleBackend final : public Backend {
public:
    ConsoleBackend() : signals_(restoreConsole) {
        gInput = GetStdHandle(STD_INPUT_HANDLE);
        gFormerOutput = GetStdHandle(STD_OUTPUT_HANDLE);
        DWORD outputMode = 0;
        if (!GetConsoleMode(gInput, &gSavedInputMode) || !GetConsoleMode(gFormerOutput, &outputMode))
            throw BackendUnavailable("standard input and output are not a console");
        screenBuffer_ = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                  nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
        if (screenBuffer_ == INVALID_HANDLE_VALUE) throw BackendUnavailable("the console has no room for a screen");
        if (!SetConsoleMode(gInput, ENABLE_WINDOW_INPUT)) {
            CloseHandle(screenBuffer_);
            throw BackendUnavailable("the console cannot take raw keys");
        }
        gModesChanged = 1;
        CONSOLE_CURSOR_INFO hidden{1, FALSE};
        SetConsoleCursorInfo(screenBuffer_, &hidden);
        SetConsoleActiveScreenBuffer(screenBuffer_);
    }
    ~ConsoleBackend() override {
        restoreConsole();
        CloseHandle(screenBuffer_);
    }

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
    void sound(double, double, double) override {}  // a console has no speaker worth the name
    double secondsSinceMidnight() override {
        const std::tm local = localTime(std::time(nullptr));
        return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
    }
    void finish(int) override { restoreConsole(); }

private:
    // One round: end on a control event, show what changed, gather keys for
    // up to `waitMs`.
    void serviceOnce(double waitMs) {
        SignalWatch::endIfSignalled();
        repaint();
        if (WaitForSingleObject(gInput, wholeMs(waitMs)) == WAIT_OBJECT_0) readKeys();
        SignalWatch::endIfSignalled();
    }

    void repaint() {
        if (!screen_ || screen_->version == shownVersion_) return;
        shownVersion_ = screen_->version;
        const ConsoleCells cells = consoleCells(*screen_);
        CHAR_INFO out[kTextColumns * kTextRows];
        for (std::size_t i = 0; i < cells.size(); ++i) {
            out[i].Char.UnicodeChar = static_cast<WCHAR>(cells[i].character);
            out[i].Attributes = cells[i].attributes;
        }
        SMALL_RECT area{0, 0, kTextColumns - 1, kTextRows - 1};
        WriteConsoleOutputW(screenBuffer_, out, COORD{kTextColumns, kTextRows}, COORD{0, 0}, &area);
    }

    void readKeys() {
        INPUT_RECORD records[kEventsAtOnce];
        DWORD count = 0;
        if (!ReadConsoleInputW(gInput, records, kEventsAtOnce, &count)) throw ProgramEnd{kHungUpStatus};
        for (DWORD i = 0; i < count; ++i) {
            if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT) shownVersion_ = ~screenVersion();
            if (records[i].EventType != KEY_EVENT || !records[i].Event.KeyEvent.bKeyDown) continue;
            const KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
            const std::string code = consoleKeyCode(key.wVirtualKeyCode, static_cast<char16_t>(key.uChar.UnicodeChar));
            for (WORD n = 0; n < (key.wRepeatCount ? key.wRepeatCount : 1); ++n) deliver(code);
        }
    }

    void deliver(const std::string& code) {
        if (code.empty()) return;
        if (code.size() == 1 && code[0] == kControlC) throw ProgramEnd{kInterruptedStatus};
        events_.push_back({true, code, keyId(code)});
        events_.push_back({false, code, keyId(code)});
    }

    std::uint64_t screenVersion() const { return screen_ ? screen_->version : 0; }

    SignalWatch signals_;
    HANDLE screenBuffer_ = INVALID_HANDLE_VALUE;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    const Screen* screen_ = nullptr;
    std::uint64_t shownVersion_ = ~std::uint64_t{0};
    std::vector<KeyEvent> events_;
};

}  // namespace

std::unique_ptr<Backend> makeTerminalBackend() { return std::make_unique<ConsoleBackend>(); }

}  // namespace platform
