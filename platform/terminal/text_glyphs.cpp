// The PC character set as Unicode, for showing text-screen cells and for
// taking typed non-ASCII letters as the PC characters they are.
#include "platform/terminal/text_glyphs.h"

#include <string_view>

namespace platform {

namespace {

// Codes 0 to 31 and 127 to 255; 32 to 126 are ASCII.
constexpr std::u32string_view kLowGlyphs =
    U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
constexpr std::u32string_view kHighGlyphs =
    U"⌂ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    U"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0";
static_assert(kLowGlyphs.size() == 32);
static_assert(kHighGlyphs.size() == 129);

char32_t codePointOf(unsigned char code) {
    if (code < 32) return kLowGlyphs[code];
    if (code < 127) return code;
    return kHighGlyphs[code - 127];
}

std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

}  // namespace

char32_t glyphCodePoint(unsigned char code) { return codePointOf(code); }

std::string glyphUtf8(unsigned char code) { return utf8(codePointOf(code)); }

std::optional<unsigned char> pcCharacter(char32_t codePoint) {
    if (codePoint >= 32 && codePoint < 127) return static_cast<unsigned char>(codePoint);
    // Control characters keep their own codes; only the high half is looked up.
    for (int code = 128; code < 256; ++code)
        if (codePointOf(static_cast<unsigned char>(code)) == codePoint) return static_cast<unsigned char>(code);
    return std::nullopt;
}

}  // namespace platform
