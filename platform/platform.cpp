// Placeholder bodies; the services are being written.
#include "platform/platform.h"

namespace platform {

Platform::Platform(Backend& backend, std::string moduleName)
    : backend_(backend), moduleName_(std::move(moduleName)) {
    // Members are initialised before the body runs, so the backend receives a screen_ that is
    // already built.
    backend_.attach(screen_);
}
void Platform::setGraphicsScreen() {}
void Platform::setTextScreen() {}
void Platform::clearScreen() {}
void Platform::setTextColour(double) {}
void Platform::locateCursor(double, double) {}
void Platform::printString(std::string_view, bool) {}
void Platform::printNumber(float, bool) {}
void Platform::printNumber(std::int32_t, bool) {}
std::string Platform::inputLine(std::string_view) { return "x"; }
// The variable's type picks the overload; whatever it held before is overwritten with 0.
void Platform::inputLine(std::string_view, float& a) { a = 0; }
void Platform::inputLine(std::string_view, std::int32_t& a) { a = 0; }
void Platform::plotPixel(double, double, double) {}
void Platform::drawLine(double, double, double, double, double) {}
void Platform::drawBox(double, double, double, double, double) {}
void Platform::fillBox(double, double, double, double, double) {}
void Platform::drawCircle(double, double, double, double) {}
void Platform::floodFill(double, double, double, double) {}
// Any position gives 0, even one outside the picture such as (-1, 200), as no pixel is read.
std::uint8_t Platform::pointColour(int, int) const { return 0; }
// An empty string means that no key is waiting.
std::string Platform::pollKey() { return ""; }
void Platform::waitForKey() {}
// The result is a reference, so the array is static to outlive the call; every code shares this
// one zero-filled glyph.
const std::array<std::uint8_t, 8>& Platform::fontGlyph(int) { static std::array<std::uint8_t, 8> g{}; return g; }
void Platform::playTone(double, double) {}
void Platform::playTune(std::string_view) {}
void Platform::pacingLoop(double) {}
float Platform::randomUnit() { return 0; }
void Platform::seedRandomFromClock() {}
void Platform::openForInput(const std::string&) {}
void Platform::openForOutput(const std::string&) {}
double Platform::readNumber() { return 0; }
void Platform::writeNumber(double) {}
void Platform::deleteFile(const std::string&) {}
void Platform::closeAll() {}
// Leaves by exception, so that a handler further up unwinds the stack and destructors run; 0 marks
// a normal end.
void Platform::endProgram() { throw ProgramEnd{0}; }
// Carries 1 where endProgram carries 0, which tells the two endings apart.
void Platform::reportFailure(const PlatformFailure&) { throw ProgramEnd{1}; }
void Platform::takeKeys() {}

}  // namespace platform
