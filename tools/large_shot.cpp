// Makes a large picture of a shot for the software centres: reads a 320 x 200
// indexed PNG (a docs/screens picture) and writes it at WIDTH x HEIGHT as the
// window shows it, through the window's own two-step scaling.
//
//     large_shot IN.png OUT.png WIDTH HEIGHT
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/output/picture.h"
#include "platform/output/png_file.h"

namespace {

// The indices and the colours of an indexed PNG, by libpng's simplified reader.
bool readIndexed(const char* path, platform::IndexedPicture& picture, std::vector<std::uint32_t>& colours) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) return false;
    image.format = PNG_FORMAT_RGB_COLORMAP;
    std::vector<png_byte> colourMap(PNG_IMAGE_COLORMAP_SIZE(image));
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.indices.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.indices.data(), 0, colourMap.data())) return false;
    colours.assign(256, 0xFF000000);
    for (png_uint_32 i = 0; i < image.colormap_entries; ++i)
        colours[i] = 0xFF000000u | colourMap[3 * i] << 16 | colourMap[3 * i + 1] << 8 | colourMap[3 * i + 2];
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fputs("usage: large_shot IN.png OUT.png WIDTH HEIGHT\n", stderr);
        return 2;
    }
    platform::IndexedPicture picture;
    std::vector<std::uint32_t> colours;
    if (!readIndexed(argv[1], picture, colours)) {
        std::fprintf(stderr, "large_shot: cannot read %s\n", argv[1]);
        return 1;
    }
    const platform::Size target{std::atoi(argv[3]), std::atoi(argv[4])};
    const platform::Size intermediate = platform::sharpIntermediateSize({picture.width, picture.height}, target);
    std::vector<std::uint32_t> pixels;
    platform::scalePicture(picture, colours.data(), intermediate, target, pixels);
    std::string error;
    auto encoded = platform::encodeRgbPng(target, pixels, error);
    std::ofstream out(argv[2], std::ios::binary);
    if (!encoded || !out.write(encoded->data(), static_cast<std::streamsize>(encoded->size()))) {
        std::fprintf(stderr, "large_shot: cannot write %s: %s\n", argv[2], encoded ? "write failed" : error.c_str());
        return 1;
    }
    return 0;
}
