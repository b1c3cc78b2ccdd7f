// Pictures as PNG files (see png_file.h).
#include "platform/output/png_file.h"

#include <png.h>

#include <csetjmp>

namespace platform {

namespace {

constexpr int kBestCompression = 9;  // zlib's levels run from 0 to 9

void appendToString(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void flushNothing(png_structp) {}

bool isWellFormed(const IndexedPicture& picture) {
    return picture.width > 0 && picture.height > 0 && picture.paletteSize >= 1 && picture.paletteSize <= 256 &&
           picture.indices.size() == static_cast<std::size_t>(picture.width) * picture.height;
}

// Kept free of C++ objects with destructors, because libpng reports errors by
// jumping back to the setjmp. Returns whether the whole picture was encoded.
bool encode(std::string& out, const IndexedPicture& picture, const png_color* palette, const PixelAspect* aspect,
            bool smallest) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, appendToString, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, picture.paletteSize);
    if (aspect) png_set_pHYs(png, info, aspect->perUnitX, aspect->perUnitY, PNG_RESOLUTION_UNKNOWN);
    if (smallest) png_set_compression_level(png, kBestCompression);
    png_write_info(png, info);
    for (int y = 0; y < picture.height; ++y)
        png_write_row(png, picture.indices.data() + static_cast<std::size_t>(y) * picture.width);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool encodeRgb(std::string& out, Size size, const std::vector<png_byte>& rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, appendToString, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(size.width), static_cast<png_uint_32>(size.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, kBestCompression);
    png_write_info(png, info);
    for (int y = 0; y < size.height; ++y) png_write_row(png, rows.data() + static_cast<std::size_t>(y) * size.width * 3);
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
        rows.push_back(static_cast<png_byte>(pixel >> 16));
        rows.push_back(static_cast<png_byte>(pixel >> 8));
        rows.push_back(static_cast<png_byte>(pixel));
    }
    std::string encoded;
    if (!encodeRgb(encoded, size, rows)) {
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
    for (int i = 0; i < picture.paletteSize; ++i) palette[i] = {vga[i].r, vga[i].g, vga[i].b};
    std::string encoded;
    encoded.reserve(16 * 1024);
    const PixelAspect* aspect = options.aspect ? &*options.aspect : nullptr;
    if (!encode(encoded, picture, palette, aspect, options.smallest)) {
        error = "PNG encoding failed";
        return std::nullopt;
    }
    return encoded;
}

}  // namespace platform
