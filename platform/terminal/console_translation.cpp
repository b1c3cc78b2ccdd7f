// Console cells and console keys (see console_translation.h).
#include "platform/terminal/console_translation.h"

#include "platform/services/platform.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/text_glyphs.h"

namespace platform {

namespace {

// Turns the text screen into console cells and a console key press into a key code, each without
// calling the system. A key press is looked up by virtual key in a table of scan codes first, and
// only a key not found there is judged by the character it types.
struct VirtualKey {
    std::uint16_t code;
    int scanCode;
};

// The keys that type no character: Windows' virtual-key codes.
constexpr VirtualKey kExtendedKeys[] = {
    {0x26, keys::kScanUp},       {0x28, keys::kScanDown},     {0x25, keys::kScanLeft},
    {0x27, keys::kScanRight},    {0x24, keys::kScanHome},     {0x23, keys::kScanEnd},
    {0x21, keys::kScanPageUp},   {0x22, keys::kScanPageDown}, {0x2D, keys::kScanInsert},
    {0x2E, keys::kScanDelete},   {0x70, keys::kScanF1},       {0x71, keys::kScanF1 + 1},
    {0x72, keys::kScanF1 + 2},   {0x73, keys::kScanF1 + 3},   {0x74, keys::kScanF1 + 4},
    {0x75, keys::kScanF1 + 5},   {0x76, keys::kScanF1 + 6},   {0x77, keys::kScanF1 + 7},
    {0x78, keys::kScanF1 + 8},   {0x79, keys::kScanF1 + 9},   {0x7A, keys::kScanF11},
    {0x7B, keys::kScanF12},
};

// Keeps the foreground and leaves the background bits 0, which is black: a colour of 0x1E becomes
// 0x0E.
constexpr std::uint16_t kColourBits = 0x0F;

}  // namespace

ConsoleCells consoleCells(const Screen& screen) {
    // Each cell starts as a space with attributes 7, so the graphics screen can return them
    // untouched.
    ConsoleCells cells{};
    if (screen.mode == ScreenMode::graphics) return cells;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const TextCell& cell = screen.cells[i];
        // Going through unsigned char keeps codes from 0x80 up from turning negative where char is
        // signed.
        cells[i].character = static_cast<char16_t>(glyphCodePoint(static_cast<unsigned char>(cell.character)));
        cells[i].attributes = cell.colour & kColourBits;
    }
    return cells;
}

std::string consoleKeyCode(std::uint16_t virtualKey, char16_t character) {
    for (const auto& key : kExtendedKeys)
        if (key.code == virtualKey) return keys::extended(key.scanCode);
    // A key that types nothing has character 0, for which plainByteKey gives "", so Shift alone
    // makes no key.
    if (character < 0x80) return plainByteKey(static_cast<unsigned char>(character));
    auto pc = pcCharacter(character);
    return pc ? std::string(1, static_cast<char>(*pc)) : "";
}

}  // namespace platform
