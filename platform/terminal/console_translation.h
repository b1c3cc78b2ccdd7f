// What the Windows console backend translates between the console and the
// platform: the text screen as console cells and key presses as key codes.
// Free of the system's headers, so that it is built and tested everywhere.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/screen.h"

namespace platform {

// A console cell: a UTF-16 character and its attributes (foreground in the
// low four bits, background in the next four, the PC's own layout).
struct ConsoleCell {
    char16_t character = u' ';
    std::uint16_t attributes = 7;
};

using ConsoleCells = std::array<ConsoleCell, kTextColumns * kTextRows>;

// The text screen row by row; the graphics screen, which has no console form,
// as blank cells.
ConsoleCells consoleCells(const Screen& screen);

// The key code of a key press with the virtual key `virtualKey` that types
// `character` (0 when it types none); "" for a key that makes no key code
// (Shift, Ctrl and the like).
std::string consoleKeyCode(std::uint16_t virtualKey, char16_t character);

}  // namespace platform
