// The platform services that are not text, keyboard, sound or files: the
// screen modes, drawing, pacing, random numbers, and the end of the program
// with the report of an untrapped failure.
#include "platform/services/platform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/forms/numbers.h"

namespace platform {

namespace {

std::uint8_t toColour(double index) {
    double rounded = roundHalfEven(index);
    if (!(rounded >= 0 && rounded <= 255)) throw PlatformFailure(kIllegalFunctionCall);
    return static_cast<std::uint8_t>(rounded);
}

int toCoordinate(double value) { return toInt16(value); }

constexpr const char* kFailureAddress = "0000:01A4";
constexpr double kMostPacingIterations = 1e18;
constexpr std::uint64_t kRandomMultiplier = 0x43FD45;
constexpr std::uint64_t kRandomIncrement = 0x9E3779;
constexpr std::uint64_t kRandomMask = 0xFFFFFF;
constexpr std::uint64_t kSeedMultiplier = 0x2545F5;

}  // namespace

Platform::Platform(Backend& backend, std::string moduleName)
    : backend_(backend), moduleName_(std::move(moduleName)), pacing_(backend.lateWakeAllowanceMs()) {
    backend_.attach(screen_);
}

Platform::~Platform() { closeChannel(); }

// --- Screen modes -------------------------------------------------------------

void Platform::setMode(ScreenMode mode) {
    if (screen_.mode == mode) return;
    screen_.mode = mode;
    backend_.record(mode == ScreenMode::graphics ? "screen graphics" : "screen text");
}

void Platform::setGraphicsScreen() {
    setMode(ScreenMode::graphics);
    clearScreen();
}

void Platform::setTextScreen() {
    setMode(ScreenMode::text);
    clearScreen();
}

void Platform::clearScreen() {
    if (screen_.mode == ScreenMode::graphics)
        screen_.pixels.fill(0);
    else
        screen_.cells.fill(TextCell{});
    cursorRow_ = 1;
    cursorColumn_ = 1;
    pastEnd_ = false;
    touch();
}

// --- Drawing --------------------------------------------------------------------

void Platform::plotPixel(double x, double y, double index) {
    std::uint8_t colour = toColour(index);
    raster::plot(screen_, toCoordinate(x), toCoordinate(y), colour);
    touch();
}

void Platform::drawLine(double x1, double y1, double x2, double y2, double index) {
    std::uint8_t colour = toColour(index);
    raster::line(screen_, toCoordinate(x1), toCoordinate(y1), toCoordinate(x2), toCoordinate(y2), colour);
    touch();
}

void Platform::drawBox(double x1, double y1, double x2, double y2, double index) {
    std::uint8_t colour = toColour(index);
    raster::box(screen_, toCoordinate(x1), toCoordinate(y1), toCoordinate(x2), toCoordinate(y2), colour);
    touch();
}

void Platform::fillBox(double x1, double y1, double x2, double y2, double index) {
    std::uint8_t colour = toColour(index);
    raster::filledBox(screen_, toCoordinate(x1), toCoordinate(y1), toCoordinate(x2), toCoordinate(y2),
                      colour);
    touch();
}

void Platform::drawCircle(double cx, double cy, double radius, double index) {
    std::uint8_t colour = toColour(index);
    int r = toCoordinate(radius);
    if (r < 0) throw PlatformFailure(kIllegalFunctionCall);
    raster::circle(screen_, toCoordinate(cx), toCoordinate(cy), r, colour);
    touch();
}

void Platform::floodFill(double x, double y, double paint, double border) {
    std::uint8_t paintColour = toColour(paint);
    std::uint8_t borderColour = toColour(border);
    filler_.fill(screen_, toCoordinate(x), toCoordinate(y), paintColour, borderColour);
    touch();
}

std::uint8_t Platform::pointColour(int x, int y) const {
    if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return 0;
    return screen_.pixel(x, y);
}

const std::array<std::uint8_t, 8>& Platform::fontGlyph(int code) {
    // Codes outside 0-127 have no shape: they come back blank.
    return glyph8x8(code >= 0 && code < 128 ? static_cast<unsigned char>(code) : 128);
}

// --- Pacing and random numbers ---------------------------------------------------

// One empty iteration for each whole number from 1 to `count`, as a sleep of
// fixed length per iteration, kept on time over a run of them (pacing_schedule.h).
// The cap (some 800,000 years) only tames infinity.
void Platform::pacingLoop(double count) {
    const double startMs = backend_.nowMs();
    const double askedMs =
        count >= 1 ? std::floor(std::min(count, kMostPacingIterations)) * kPacingIterationMs : 0;
    if (askedMs > 0) {
        backend_.sleepUntil(pacing_.deadline(startMs, askedMs));
        pacing_.returned(backend_.nowMs());
    }
    if (paceLog_) paceLog_->add(startMs, askedMs, backend_.nowMs());
}

// A 24-bit linear congruential generator: full period, and every value it
// gives is exact as a single-precision real.
float Platform::randomUnit() {
    randomState_ = static_cast<std::uint32_t>((randomState_ * kRandomMultiplier + kRandomIncrement) & kRandomMask);
    return static_cast<float>(randomState_) / static_cast<float>(kRandomMask + 1);
}

// The new seed depends only on the clock's time of day, to the millisecond.
void Platform::seedRandomFromClock() {
    double seconds = backend_.secondsSinceMidnight();
    if (!std::isfinite(seconds)) seconds = 0;
    auto milliseconds = static_cast<std::uint64_t>(std::fmod(std::fabs(seconds), 86400.0) * 1000);
    randomState_ = static_cast<std::uint32_t>((milliseconds * kSeedMultiplier + kRandomIncrement) & kRandomMask);
}

// --- Ending ------------------------------------------------------------------------

void Platform::endProgram() { throw ProgramEnd{0}; }

// There are no real addresses to show; the report keeps one fixed location.
void Platform::reportFailure(const PlatformFailure& failure) {
    if (cursorColumn_ != 1 || pastEnd_) endLine();
    std::string report = std::string(failure.what()) + " in module " + moduleName_ + " at address " + kFailureAddress;
    const char* hint = "Hit any key to return to system";
    printString(report, true);
    printString(hint, true);
    std::fprintf(stderr, "%s\n%s\n", report.c_str(), hint);
    std::fflush(stderr);
    waitForKey();
    throw ProgramEnd{1};
}

}  // namespace platform
