// Reading a shot back: an 8-bit palette PNG as its pixel indices and palette, for
// tests that check what the headless mode saved.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

namespace e2e {

struct PaletteEntry {
    std::uint8_t r, g, b;
    bool operator==(const PaletteEntry&) const = default;
};

struct IndexedPng {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // palette indices, row by row
    std::vector<PaletteEntry> palette;

    std::uint8_t pixel(int x, int y) const { return pixels.at(static_cast<std::size_t>(y * width + x)); }
};

namespace detail {

// Kept free of C++ objects with destructors, because libpng reports errors by
// jumping back to the setjmp.
inline bool readPngInto(std::FILE* file, IndexedPng& image) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    bool indexed8 = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE &&
                    png_get_bit_depth(png, info) == 8 &&
                    png_get_interlace_type(png, info) == PNG_INTERLACE_NONE;
    png_colorp colours = nullptr;
    int colourCount = 0;
    if (!indexed8 || !png_get_PLTE(png, info, &colours, &colourCount)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    image.width = static_cast<int>(png_get_image_width(png, info));
    image.height = static_cast<int>(png_get_image_height(png, info));
    image.palette.resize(static_cast<std::size_t>(colourCount));
    for (int i = 0; i < colourCount; ++i)
        image.palette[static_cast<std::size_t>(i)] = {colours[i].red, colours[i].green, colours[i].blue};
    image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y)
        png_read_row(png, image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width),
                     nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace detail

// The image, or nothing when the file is missing, broken or not an 8-bit
// palette PNG.
inline std::optional<IndexedPng> readIndexedPng(const std::filesystem::path& path) {
    std::FILE* file = std::fopen(path.string().c_str(), "rb");
    if (!file) return std::nullopt;
    IndexedPng image;
    bool ok = detail::readPngInto(file, image);
    std::fclose(file);
    if (!ok) return std::nullopt;
    return image;
}

}  // namespace e2e
