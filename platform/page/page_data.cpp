// Writes the joiner page's data module (data.js) from the tables the game
// itself draws and reads keys with: the palette, the 8 x 16 text font, the
// keys with fixed codes and the tone synthesiser's shape. Run at build time,
// so that the page never holds a copy of its own that could drift.
// Usage: joiner_page_data OUTPUT
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/input/key_table.h"
#include "platform/output/synth.h"
#include "platform/screen.h"

namespace {

void writeBytes(std::ostream& out, const char* name, const std::string& bytes) {
    out << "export const " << name << " = new Uint8Array([";
    for (std::size_t i = 0; i < bytes.size(); ++i)
        out << (i % 32 == 0 ? "\n  " : "") << static_cast<int>(static_cast<unsigned char>(bytes[i])) << ',';
    out << "\n]);\n";
}

std::string paletteBytes() {
    std::string bytes;
    for (const platform::Rgb& colour : platform::vgaPalette()) {
        bytes += static_cast<char>(colour.r);
        bytes += static_cast<char>(colour.g);
        bytes += static_cast<char>(colour.b);
    }
    return bytes;
}

std::string fontBytes() {
    std::string bytes;
    for (int code = 0; code < 256; ++code)
        for (std::uint8_t line : platform::glyph8x16(static_cast<unsigned char>(code))) bytes += static_cast<char>(line);
    return bytes;
}

// A key code as the page sends it: its bytes' values.
std::string codeArray(const std::string& code) {
    std::string out = "[";
    for (std::size_t i = 0; i < code.size(); ++i)
        out += (i ? ", " : "") + std::to_string(static_cast<unsigned char>(code[i]));
    return out + "]";
}

void writeKeys(std::ostream& out) {
    out << "// KeyboardEvent.code: [its code with NumLock off, with it on].\n";
    out << "export const kKeyTable = {\n";
    for (const platform::TableKey& key : platform::keyTable())
        out << "  " << key.name << ": [" << codeArray(platform::keyCode(key, false)) << ", "
            << codeArray(platform::keyCode(key, true)) << "],\n";
    out << "};\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: joiner_page_data OUTPUT\n");
        return 2;
    }
    std::ostringstream out;
    out << "// Generated at build time by joiner_page_data (platform/page/page_data.cpp); do not edit.\n";
    out << "// The palette (256 colours, red, green, blue), the 8 x 16 text font (256 codes, 16 bytes\n"
           "// each, top row first, bit 7 leftmost), the keys with fixed codes and the tones' shape.\n";
    writeBytes(out, "kPalette", paletteBytes());
    writeBytes(out, "kFont8x16", fontBytes());
    writeKeys(out);
    out << "export const kSynth = { squareLevel: " << platform::kSynthSquareLevel
        << ", highPassHz: " << platform::kSynthHighPassHz << ", lowPassStageHz: " << platform::kSynthLowPassStageHz
        << ", rampMs: " << platform::kSynthRampMs << " };\n";
    std::ofstream file(argv[1], std::ios::binary);
    file << out.str();
    file.close();
    if (!file) {
        std::fprintf(stderr, "joiner_page_data: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
