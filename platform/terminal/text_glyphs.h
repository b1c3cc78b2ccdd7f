// How a text-screen character looks on a UTF-8 terminal or in a text file:
// the PC character set (code page 437), with NUL shown as a blank.
#pragma once

#include <optional>
#include <string>

namespace platform {

// The Unicode code point of the character `code` of the PC character set.
char32_t glyphCodePoint(unsigned char code);
// The UTF-8 form of the character `code` of the PC character set.
std::string glyphUtf8(unsigned char code);
// The PC character for a Unicode code point, or nothing when it has none.
std::optional<unsigned char> pcCharacter(char32_t codePoint);

}  // namespace platform
