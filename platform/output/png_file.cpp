// Pictures as PNG files (see png_file.h).
#include "platform/output/png_file.h"

#include <png.h>

#include <csetjmp>

namespace platform {

namespace {

constexpr int kBestCompression = 9;  // zlib's levels run from 0 to 9

// libpng hands over the file piece by piece; the io pointer is the std::string that encode
// registered with png_set_write_fn.
void appendToString(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// A string has nothing to flush, but a function must be given: with none, libpng falls back to its
// own flush, which takes the io pointer for a FILE.
void flushNothing(png_structp) {}

// encode reads rows through bare pointers and the palette is copied into an array of 256, so sizes
// that disagree must be stopped here.
bool isWellFormed(const IndexedPicture& picture) {
    return picture.width > 0 && picture.height > 0 && picture.paletteSize >= 1 && picture.paletteSize <= 256 &&
           picture.indices.size() == static_cast<std::size_t>(picture.width) * picture.height;
}

// What one PNG holds: rows of `rowBytes` bytes each, a palette for an indexed
// picture (none for RGB), and its optional pixel aspect.
struct PngLayout {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int colourType = PNG_COLOR_TYPE_RGB;
    // The pointers here are borrowed: rows, palette and aspect must outlive the call to encode.
    const png_byte* rows = nullptr;
    std::size_t rowBytes = 0;
    const png_color* palette = nullptr;
    int paletteSize = 0;
    const PixelAspect* aspect = nullptr;
    bool smallest = false;
};

// Kept free of C++ objects with destructors, because libpng reports errors by
// jumping back to the setjmp. Returns whether the whole picture was encoded.
bool encode(std::string& out, const PngLayout& layout) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Must stand before the first call that can fail, as libpng's errors jump back here. `out` may
    // then hold part of a file, so the callers drop it when encode returns false.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, appendToString, flushNothing);
    // The header fields come first, then palette and pixel aspect; png_write_info writes them out,
    // so whatever belongs ahead of the image data has to be set before it.
    png_set_IHDR(png, info, layout.width, layout.height, 8, layout.colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (layout.palette) png_set_PLTE(png, info, layout.palette, layout.paletteSize);
    if (layout.aspect) png_set_pHYs(png, info, layout.aspect->perUnitX, layout.aspect->perUnitY, PNG_RESOLUTION_UNKNOWN);
    // Has to be chosen before the first row is compressed.
    if (layout.smallest) png_set_compression_level(png, kBestCompression);
    png_write_info(png, info);
    for (png_uint_32 y = 0; y < layout.height; ++y) png_write_row(png, layout.rows + y * layout.rowBytes);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::optional<std::string> encodeRgbPng(Size size, const std::vector<std::uint32_t>& pixels, std::string& error) {
    if (size.width <= 0 || size.height <= 0 || pixels.size() != static_cast<std::size_t>(size.width) * size.height) {
        error = "malformed picture";
        return std::nullopt;
    }
    std::vector<png_byte> rows;
    rows.reserve(pixels.size() * 3);
    for (std::uint32_t pixel : pixels) {
        // Takes the bytes in PNG's order, red first, and drops the alpha: 0xff336699 becomes 33,
        // 66, 99 in hexadecimal.
        rows.push_back(static_cast<png_byte>(pixel >> 16));
        rows.push_back(static_cast<png_byte>(pixel >> 8));
        rows.push_back(static_cast<png_byte>(pixel));
    }
    PngLayout layout;
    layout.width = static_cast<png_uint_32>(size.width);
    layout.height = static_cast<png_uint_32>(size.height);
    layout.rows = rows.data();
    // Rows follow each other without padding, three bytes to a pixel.
    layout.rowBytes = static_cast<std::size_t>(size.width) * 3;
    layout.smallest = true;
    std::string encoded;
    if (!encode(encoded, layout)) {
        error = "PNG encoding failed";
        return std::nullopt;
    }
    return encoded;
}

std::optional<std::string> encodeIndexedPng(const IndexedPicture& picture, const PngOptions& options,
                                            std::string& error) {
    if (!isWellFormed(picture)) {
        error = "malformed picture";
        return std::nullopt;
    }
    png_color palette[256];
    const auto& vga = vgaPalette();
    // Only the first paletteSize entries are filled, and the same count goes to libpng, so the
    // rest of the array is never read.
    for (int i = 0; i < picture.paletteSize; ++i) palette[i] = {vga[i].r, vga[i].g, vga[i].b};
    std::string encoded;
    // A starting capacity, not a limit; the string grows when a picture needs more.
    encoded.reserve(16 * 1024);
    PngLayout layout;
    layout.width = static_cast<png_uint_32>(picture.width);
    layout.height = static_cast<png_uint_32>(picture.height);
    layout.colourType = PNG_COLOR_TYPE_PALETTE;
    layout.rows = picture.indices.data();
    layout.rowBytes = static_cast<std::size_t>(picture.width);
    layout.palette = palette;
    layout.paletteSize = picture.paletteSize;
    // Points into the caller's options, which stay alive for the whole call; null means no pHYs
    // chunk.
    layout.aspect = options.aspect ? &*options.aspect : nullptr;
    layout.smallest = options.smallest;
    if (!encode(encoded, layout)) {
        error = "PNG encoding failed";
        return std::nullopt;
    }
    return encoded;
}

}  // namespace platform
