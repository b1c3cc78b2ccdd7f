// Headless shots: the PNG is encoded by libpng in memory, then written like the
// text dumps.
#include "platform/headless/shots.h"

#include <png.h>

#include <string>

#include "platform/headless/out_file.h"

namespace platform::headless {
namespace {

void appendToString(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void flushNothing(png_structp) {}

// Kept free of C++ objects with destructors, because libpng reports errors by
// jumping back to the setjmp. Returns whether the whole picture was encoded.
bool encodePng(std::string& out, const Screen& screen, const png_color* palette) {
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
    png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, 256);
    png_write_info(png, info);
    for (int y = 0; y < kScreenHeight; ++y)
        png_write_row(png, screen.pixels.data() + static_cast<std::size_t>(y) * kScreenWidth);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::string pngOf(const Screen& screen) {
    png_color palette[256];
    const auto& vga = vgaPalette();
    for (std::size_t i = 0; i < vga.size(); ++i) palette[i] = {vga[i].r, vga[i].g, vga[i].b};
    std::string encoded;
    encoded.reserve(16 * 1024);
    if (!encodePng(encoded, screen, palette)) throw OutputFailure("cannot encode the screen as PNG");
    return encoded;
}

template <typename CellToChar>
std::string dumpCells(const Screen& screen, CellToChar toChar) {
    std::string text;
    text.reserve(kTextRows * (kTextColumns + 1));
    for (int row = 0; row < kTextRows; ++row) {
        for (int column = 0; column < kTextColumns; ++column) text += toChar(screen.cell(row, column));
        text += '\n';
    }
    return text;
}

}  // namespace

std::string textDump(const Screen& screen) {
    return dumpCells(screen, [](const TextCell& cell) {
        unsigned char c = static_cast<unsigned char>(cell.character);
        return c < 32 ? ' ' : cell.character;
    });
}

std::string colourDump(const Screen& screen) {
    return dumpCells(screen, [](const TextCell& cell) { return "0123456789abcdef"[cell.colour & 15]; });
}

ShotFiles renderShot(const Screen& screen) {
    if (screen.mode == ScreenMode::graphics) return {{{".png", pngOf(screen)}}};
    return {{{".txt", textDump(screen)}, {".colours.txt", colourDump(screen)}}};
}

void saveShot(const ShotFiles& shot, const std::filesystem::path& folder, const std::string& name) {
    for (const auto& [suffix, content] : shot.files) writeOutFile(folder / (name + suffix), content);
}

void saveShot(const Screen& screen, const std::filesystem::path& folder, const std::string& name) {
    saveShot(renderShot(screen), folder, name);
}

}  // namespace platform::headless
