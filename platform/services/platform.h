// The platform services both programs call: screen, text, keyboard, sound,
// pacing, random numbers, files and ending. They are written once here, above
// the backend seam (backend.h), and behave the same on every backend.
//
// Reals passed as coordinates or colours are rounded to the nearest integer,
// ties to even. Drawing is clipped to the screen; end points are included.
// A failing operation throws PlatformFailure with the failure's message.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/failure.h"
#include "platform/input/key_codes.h"
#include "platform/input/keyboard.h"
#include "platform/pacing/pace_log.h"
#include "platform/pacing/pacing_schedule.h"
#include "platform/screen.h"
#include "platform/services/raster.h"

namespace platform {

inline constexpr std::size_t kKeyQueueSize = 15;   // a 16th waiting key is dropped
inline constexpr std::size_t kMaxAnswerLength = 255;
inline constexpr double kTickMs = 1000.0 / 18.2;
inline constexpr double kPacingIterationMs = 0.025;

class Platform {
public:
    // `moduleName` ("RALLY" or "PACER") names the program in error reports.
    Platform(Backend& backend, std::string moduleName);
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    Backend& backend() { return backend_; }
    const Screen& screen() const { return screen_; }

    // --- Screen and text --------------------------------------------------
    void setGraphicsScreen();
    void setTextScreen();
    void clearScreen();
    void setTextColour(double index);
    int textColour() const { return textColour_; }
    void locateCursor(double row, double column);
    int cursorRow() const { return cursorRow_; }        // from 1
    int cursorColumn() const { return cursorColumn_; }  // from 1
    void printString(std::string_view text, bool endLine = false);
    void printNumber(float value, bool endLine = false);
    void printNumber(std::int32_t value, bool endLine = false);

    // Line input: the prompt, "? ", echoed typing until Enter, then a new line.
    // A rejected answer prints "Redo from start" and asks again.
    // What a second player on another computer may give from now on (the
    // backend hears of it; keys still come as key events). See RemoteInputOpen.
    void openRemoteInput(RemoteInput remote, const RemoteUpDown& upDown = {});
    std::string inputLine(std::string_view prompt);                 // a text answer
    void inputLine(std::string_view prompt, float& answer);         // a real
    void inputLine(std::string_view prompt, std::int32_t& answer);  // an integer

    // --- Drawing ------------------------------------------------------------
    void plotPixel(double x, double y, double index);
    void drawLine(double x1, double y1, double x2, double y2, double index);
    void drawBox(double x1, double y1, double x2, double y2, double index);
    void fillBox(double x1, double y1, double x2, double y2, double index);
    void drawCircle(double cx, double cy, double radius, double index);
    void floodFill(double x, double y, double paint, double border);
    std::uint8_t pointColour(int x, int y) const;  // 0 outside the screen

    // --- Keyboard -----------------------------------------------------------
    std::string pollKey();
    void waitForKey();
    static const std::array<std::uint8_t, 8>& fontGlyph(int code);

    // --- Sound and timing ---------------------------------------------------
    void playTone(double frequency, double ticks);
    void playTune(std::string_view text);
    void pacingLoop(double count);
    // From now on every pacing loop is written to `log` (none: not logged).
    void keepPaceLog(std::unique_ptr<PaceLog> log) { paceLog_ = std::move(log); }

    // --- Random numbers -----------------------------------------------------
    float randomUnit();
    void seedRandomFromClock();

    // --- Files (channel 1) --------------------------------------------------
    void openForInput(const std::string& name);
    void openForOutput(const std::string& name);
    double readNumber();
    void writeNumber(double value);
    void deleteFile(const std::string& name);
    void closeAll();

    // --- Ending -------------------------------------------------------------
    [[noreturn]] void endProgram();
    // The report of an untrapped failure: message, " in module NAME at address
    // ...", "Hit any key to return to system", a key, then the end with status 1.
    [[noreturn]] void reportFailure(const PlatformFailure& failure);

private:
    // Text output (text.cpp). The cursor is "past the end" after a character
    // went into the last column: the next one starts the next row.
    int columns() const;
    void setMode(ScreenMode mode);
    void writeCharacter(char c);
    void putCharacter(int row, int column, char c);
    void endLine();
    void scrollUp();
    void eraseLastCharacter();

    // Line input (prompt.cpp): the typed answer, until Enter.
    std::string readAnswer();
    void tellInputWanted(const InputWanted& wanted);
    std::string askLine(std::string_view prompt, bool number);
    void redoFromStart();

    // Keyboard (keyboard.cpp holds the queue itself).
    void takeKeys();
    std::string nextKey();

    // Sound: waits as the tone queue requires, then queues a tone or silence.
    void queueSound(double frequencyHz, double durationMs);

    // Files.
    void requireChannel(bool forOutput) const;
    void closeChannel();

    void touch() { ++screen_.version; }

    Backend& backend_;
    std::string moduleName_;
    Screen screen_;
    int textColour_ = 7;
    int cursorRow_ = 1;
    int cursorColumn_ = 1;
    bool pastEnd_ = false;
    KeyboardQueue keyboard_{kKeyQueueSize};
    raster::FloodFiller filler_;
    double soundEndMs_ = 0;  // when everything queued so far has sounded
    std::uint32_t randomState_ = 0x50000;
    std::FILE* channel_ = nullptr;
    bool channelForOutput_ = false;
    PacingSchedule pacing_;
    std::unique_ptr<PaceLog> paceLog_;
    InputWanted inputWanted_;
};

// A second player elsewhere may give `remote` (with RemoteInput::upDown, the
// keys `upDown` names) while this lives, and nothing once it ends, however
// the scope is left.
class RemoteInputOpen {
public:
    RemoteInputOpen(Platform& io, RemoteInput remote, const RemoteUpDown& upDown = {}) : io_(io) {
        io_.openRemoteInput(remote, upDown);
    }
    ~RemoteInputOpen() { io_.openRemoteInput(RemoteInput::none); }
    RemoteInputOpen(const RemoteInputOpen&) = delete;
    RemoteInputOpen& operator=(const RemoteInputOpen&) = delete;

private:
    Platform& io_;
};

}  // namespace platform
