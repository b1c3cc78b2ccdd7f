// The PC character set on a UTF-8 terminal.
#include "platform/terminal/text_glyphs.h"

#include <gtest/gtest.h>

namespace {

using platform::glyphUtf8;
using platform::pcCharacter;

TEST(TextGlyphs, AsciiIsItselfAndNulABlank) {
    // From the space to the tilde, 126, the last printable ASCII character.
    for (int code = 32; code < 127; ++code) EXPECT_EQ(glyphUtf8(code), std::string(1, char(code))) << code;
    EXPECT_EQ(glyphUtf8(0), " ");
}

TEST(TextGlyphs, KnownCharactersOfTheHighHalf) {
    EXPECT_EQ(glyphUtf8(130), "\u00e9");  // e acute
    EXPECT_EQ(glyphUtf8(176), "\u2591");  // light shade
    EXPECT_EQ(glyphUtf8(196), "\u2500");  // box line
    EXPECT_EQ(glyphUtf8(219), "\u2588");  // full block
    EXPECT_EQ(glyphUtf8(254), "\u25a0");  // small square
    EXPECT_EQ(glyphUtf8(1), "\u263a");
}

TEST(TextGlyphs, EveryHighCharacterComesBackFromItsCodePoint) {
    // Decodes the UTF-8 by hand and looks the code point up again. Code 130 gives the bytes C3 A9:
    // the lead is below E0, so the length is 2, and (3 << 6) | 0x29 is 0xE9, which must lead back
    // to 130.
    for (int code = 128; code < 256; ++code) {
        std::string utf8 = glyphUtf8(code);
        char32_t point = 0;
        auto lead = static_cast<unsigned char>(utf8[0]);
        int length = lead >= 0xE0 ? 3 : 2;
        // Checked before the loop below reads the continuation bytes, so a short string stops the
        // test.
        ASSERT_EQ(utf8.size(), std::size_t(length)) << code;
        point = lead & (length == 3 ? 0x0F : 0x1F);
        for (int k = 1; k < length; ++k) point = (point << 6) | (utf8[k] & 0x3F);
        EXPECT_EQ(pcCharacter(point), std::optional<unsigned char>(code)) << code;
    }
    // The euro sign is not in the PC set, so there is no character to give back.
    EXPECT_EQ(pcCharacter(U'\u20ac'), std::nullopt);
}

}  // namespace
