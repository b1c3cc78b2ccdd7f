// Pictures as PNG files: an IndexedPicture encoded in memory as an 8-bit indexed
// PNG whose palette is the first picture.paletteSize VGA colours, by libpng with
// its own filters, so that the same picture and options always give the same
// bytes. The headless shots and the window's screenshots are both made here; each
// caller writes the bytes its own way. Not in the browser build, which has no
// libpng (its page encodes its own screenshots).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/output/picture.h"

namespace platform {

// The shape of one pixel, recorded in a pHYs chunk with no unit: only the ratio
// counts, for viewers that show the picture in its true proportions.
struct PixelAspect {
    std::uint32_t perUnitX = 1;
    std::uint32_t perUnitY = 1;
};

struct PngOptions {
    // A pHYs chunk with this shape when given.
    std::optional<PixelAspect> aspect;
    // zlib's best compression, for files a person keeps; else libpng's default,
    // quicker, for the many headless shots.
    bool smallest = false;
};

// The PNG file's bytes. Nothing, with `error` set, when the picture is malformed
// (no pixels, a size that does not match its indices, a palette of no entries or
// more than 256) or libpng fails.
std::optional<std::string> encodeIndexedPng(const IndexedPicture& picture, const PngOptions& options,
                                            std::string& error);

// A picture of 0xAARRGGBB pixels (alpha ignored), row by row, as an 8-bit RGB
// PNG file's bytes, at zlib's best compression: for the large pictures made
// through the window's own scaling. Nothing, with `error` set, when the size does
// not match the pixels or libpng fails.
std::optional<std::string> encodeRgbPng(Size size, const std::vector<std::uint32_t>& pixels, std::string& error);

}  // namespace platform
