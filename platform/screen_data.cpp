// The fixed picture data: the VGA default palette and the two PC fonts, from the
// generated tables in platform/data/ (tools/gen_platform_data.py makes them).
#include "platform/screen.h"

namespace platform {

namespace {

constexpr std::array<Rgb, 256> kPalette{{
#include "platform/data/vga_palette.inc"
}};

constexpr std::array<std::array<std::uint8_t, 8>, 128> kFont8x8{{
#include "platform/data/font8x8.inc"
}};

constexpr std::array<std::array<std::uint8_t, 16>, 256> kFont8x16{{
#include "platform/data/font8x16.inc"
}};

// Codes 128-255 have no 8 x 8 shapes; they show as blanks on the graphics screen.
constexpr std::array<std::uint8_t, 8> kBlankGlyph{};

}  // namespace

const std::array<Rgb, 256>& vgaPalette() { return kPalette; }

const std::array<std::uint8_t, 8>& glyph8x8(unsigned char code) {
    return code < kFont8x8.size() ? kFont8x8[code] : kBlankGlyph;
}

const std::array<std::uint8_t, 16>& glyph8x16(unsigned char code) { return kFont8x16[code]; }

}  // namespace platform
