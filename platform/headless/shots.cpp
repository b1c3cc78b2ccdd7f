// Headless shots: the PNG goes through libpng, the text dumps are plain files.
#include "platform/headless/shots.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace platform::headless {
namespace {

// Kept free of C++ objects with destructors, because libpng reports errors by
// jumping back to the setjmp. Returns whether the whole file was written.
bool writePng(std::FILE* file, const Screen& screen, const png_color* palette) {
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
    png_init_io(png, file);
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

std::string saveGraphics(const Screen& screen, const std::filesystem::path& path) {
    png_color palette[256];
    const auto& vga = vgaPalette();
    for (std::size_t i = 0; i < vga.size(); ++i) palette[i] = {vga[i].r, vga[i].g, vga[i].b};
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return "cannot write " + path.string() + ": " + std::strerror(errno);
    bool written = writePng(file, screen, palette);
    bool closed = std::fclose(file) == 0;
    if (!written || !closed) return "cannot write " + path.string();
    return {};
}

std::string saveText(const std::string& text, const std::filesystem::path& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) return "cannot write " + path.string();
    return {};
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

std::string saveShot(const Screen& screen, const std::filesystem::path& folder, const std::string& name) {
    if (screen.mode == ScreenMode::graphics) return saveGraphics(screen, folder / (name + ".png"));
    std::string error = saveText(textDump(screen), folder / (name + ".txt"));
    if (error.empty()) error = saveText(colourDump(screen), folder / (name + ".colours.txt"));
    return error;
}

}  // namespace platform::headless
