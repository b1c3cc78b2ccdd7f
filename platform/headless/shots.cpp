// Headless shots: the PNG is encoded in memory by the one encoder of the native
// builds, then written like the text dumps.
#include "platform/headless/shots.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/headless/out_file.h"
#include "platform/output/picture.h"
#include "platform/output/png_file.h"

namespace platform::headless {
namespace {

std::string pngOf(const Screen& screen) {
    std::string error;
    auto encoded = encodeIndexedPng(screenPicture(screen), {}, error);
    if (!encoded) throw OutputFailure("cannot encode the screen as PNG");
    return std::move(*encoded);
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
    if (screen.mode == ScreenMode::graphics) return {{{std::string(kPictureEnd), pngOf(screen)}}};
    return {{{std::string(kTextEnd), textDump(screen)}, {std::string(kColoursEnd), colourDump(screen)}}};
}

void saveShot(const ShotFiles& shot, const std::filesystem::path& folder, const std::string& name) {
    // A shot of the text screen is two files, and neither is any use alone.
    std::vector<OutFile> files;
    for (const auto& [suffix, content] : shot.files) files.push_back({folder / (name + suffix), content});
    writeOutFiles(files);
}

void saveShot(const Screen& screen, const std::filesystem::path& folder, const std::string& name) {
    saveShot(renderShot(screen), folder, name);
}

}  // namespace platform::headless
