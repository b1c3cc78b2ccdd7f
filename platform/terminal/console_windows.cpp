// The terminal backend on Windows: the 80 x 25 text screen drawn into a screen
// buffer of its own, so that the console's earlier content comes back at the
// end, and keys read as console input events (no line editing, no echo; Ctrl+C
// arrives as a key and ends the program with status 130). The console's input
// mode and screen buffer are put back on every way out: a normal end, an
// exception (the destructor), and the console's control events.
#include <windows.h>

#include "platform/terminal/console_translation.h"
#include "platform/terminal/raw_console.h"
#include "platform/terminal/terminal.h"

namespace platform {

namespace {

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

DWORD wholeMs(double ms) { return ms <= 0 ? 0 : static_cast<DWORD>(ms + 0.999); }

class ConsoleBackend final : public RawConsoleBackend {
public:
    ConsoleBackend() : RawConsoleBackend(restoreConsole) {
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

    void finish(int) override { restoreConsole(); }

private:
    void present() override {
        if (!screenChanged()) return;
        const ConsoleCells cells = consoleCells(screen());
        CHAR_INFO out[kTextColumns * kTextRows];
        for (std::size_t i = 0; i < cells.size(); ++i) {
            out[i].Char.UnicodeChar = static_cast<WCHAR>(cells[i].character);
            out[i].Attributes = cells[i].attributes;
        }
        SMALL_RECT area{0, 0, kTextColumns - 1, kTextRows - 1};
        WriteConsoleOutputW(screenBuffer_, out, COORD{kTextColumns, kTextRows}, COORD{0, 0}, &area);
    }

    void gatherKeys(double waitMs) override {
        if (WaitForSingleObject(gInput, wholeMs(waitMs)) == WAIT_OBJECT_0) readKeys();
    }

    void readKeys() {
        INPUT_RECORD records[kEventsAtOnce];
        DWORD count = 0;
        if (!ReadConsoleInputW(gInput, records, kEventsAtOnce, &count)) throw ProgramEnd{kHungUpStatus};
        for (DWORD i = 0; i < count; ++i) {
            if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT) redrawAll();
            if (records[i].EventType != KEY_EVENT || !records[i].Event.KeyEvent.bKeyDown) continue;
            const KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
            const std::string code = consoleKeyCode(key.wVirtualKeyCode, static_cast<char16_t>(key.uChar.UnicodeChar));
            for (WORD n = 0; n < (key.wRepeatCount ? key.wRepeatCount : 1); ++n) deliver(code);
        }
    }

    HANDLE screenBuffer_ = INVALID_HANDLE_VALUE;
};

}  // namespace

std::unique_ptr<Backend> makeTerminalBackend() { return std::make_unique<ConsoleBackend>(); }

}  // namespace platform
