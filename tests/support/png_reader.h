// The tests' one PNG reader, libpng's own decoder, so that what the programs
// and the encoder wrote is checked by an independent reader: readPng gives the
// header, the palette, the pixel aspect (pHYs) and the pixels of PNG bytes;
// readIndexedPng gives a headless shot or screenshot file as its palette
// indices and palette, or nothing when it is not an 8-bit palette PNG.
#pragma once

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

struct ReadPng {
    bool ok = false;
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0, interlace = -1;
    std::vector<png_color> palette;
    bool hasAspect = false;
    png_uint_32 pixelsPerUnitX = 0, pixelsPerUnitY = 0;
    int unit = -1;
    std::vector<std::uint8_t> indices;  // for an RGB image, three bytes a pixel
};

namespace png_detail {

struct Source {
    const std::string* bytes;
    std::size_t at;
};

inline void readFromString(png_structp png, png_bytep data, png_size_t length) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (source->bytes->size() - source->at < length) png_error(png, "read past the end");
    std::memcpy(data, source->bytes->data() + source->at, length);
    source->at += length;
}

}  // namespace png_detail

// Only 8-bit indexed or RGB images are read whole; anything else comes back
// with ok false. libpng reports errors by jumping back to the setjmp, so no
// object with a destructor is made between it and the reads.
inline ReadPng readPng(const std::string& bytes) {
    ReadPng result;
    png_detail::Source source{&bytes, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return ReadPng{};
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return ReadPng{};
    }
    png_set_read_fn(png, &source, png_detail::readFromString);
    png_read_info(png, info);
    result.width = png_get_image_width(png, info);
    result.height = png_get_image_height(png, info);
    result.bitDepth = png_get_bit_depth(png, info);
    result.colourType = png_get_color_type(png, info);
    result.interlace = png_get_interlace_type(png, info);
    png_colorp palette = nullptr;
    int entries = 0;
    if (png_get_PLTE(png, info, &palette, &entries)) result.palette.assign(palette, palette + entries);
    result.hasAspect = png_get_pHYs(png, info, &result.pixelsPerUnitX, &result.pixelsPerUnitY, &result.unit) != 0;
    const png_size_t rowBytes = png_get_rowbytes(png, info);
    if (result.bitDepth != 8 || (rowBytes != result.width && rowBytes != 3 * result.width)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return ReadPng{};
    }
    result.indices.resize(rowBytes * result.height);
    rows.resize(result.height);
    for (png_uint_32 y = 0; y < result.height; ++y) rows[y] = &result.indices[y * rowBytes];
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    result.ok = true;
    return result;
}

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

// The image, or nothing when the file is missing, broken or not an 8-bit
// palette PNG without interlacing.
inline std::optional<IndexedPng> readIndexedPng(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const ReadPng png = readPng(bytes.str());
    if (!png.ok || png.colourType != PNG_COLOR_TYPE_PALETTE || png.interlace != PNG_INTERLACE_NONE ||
        png.palette.empty())
        return std::nullopt;
    IndexedPng image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels = png.indices;
    for (const auto& colour : png.palette) image.palette.push_back({colour.red, colour.green, colour.blue});
    return image;
}

}  // namespace testing_support
