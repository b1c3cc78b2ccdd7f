// Screenshots as indexed PNG files (see screenshot.h). The file is written by
// hand - signature, IHDR, PLTE, pHYs, IDAT, IEND - with zlib for the image data,
// which keeps error handling to plain return values.
#include "platform/window/screenshot.h"

#include <zlib.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/system.h"

namespace platform {

namespace {

constexpr int kMaxShotNumber = 9999;

void appendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void appendChunk(std::vector<std::uint8_t>& file, const char type[4], const std::vector<std::uint8_t>& data) {
    appendBigEndian(file, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), data.begin(), data.end());
    uLong crc = crc32(0, file.data() + typeAt, static_cast<uInt>(4 + data.size()));
    appendBigEndian(file, static_cast<std::uint32_t>(crc));
}

std::vector<std::uint8_t> headerChunk(const IndexedPicture& picture) {
    std::vector<std::uint8_t> data;
    appendBigEndian(data, static_cast<std::uint32_t>(picture.width));
    appendBigEndian(data, static_cast<std::uint32_t>(picture.height));
    data.insert(data.end(), {8, 3, 0, 0, 0});  // 8-bit palette indices, no interlace
    return data;
}

std::vector<std::uint8_t> paletteChunk(int entries) {
    std::vector<std::uint8_t> data;
    for (int i = 0; i < entries; ++i) {
        const Rgb& colour = vgaPalette()[i];
        data.insert(data.end(), {colour.r, colour.g, colour.b});
    }
    return data;
}

std::vector<std::uint8_t> aspectChunk() {
    std::vector<std::uint8_t> data;
    appendBigEndian(data, kShotPixelsPerUnitX);
    appendBigEndian(data, kShotPixelsPerUnitY);
    data.push_back(0);  // the unit is unknown: only the ratio counts
    return data;
}

bool imageDataChunk(const IndexedPicture& picture, std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> raw;
    raw.reserve(static_cast<std::size_t>(picture.width + 1) * picture.height);
    for (int y = 0; y < picture.height; ++y) {
        raw.push_back(0);  // no filter
        auto row = picture.indices.begin() + static_cast<std::ptrdiff_t>(y) * picture.width;
        raw.insert(raw.end(), row, row + picture.width);
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    data.resize(size);
    if (compress2(data.data(), &size, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
        return false;
    data.resize(size);
    return true;
}

bool isWellFormed(const IndexedPicture& picture) {
    return picture.width > 0 && picture.height > 0 && picture.paletteSize >= 1 &&
           picture.paletteSize <= 256 &&
           picture.indices.size() == static_cast<std::size_t>(picture.width) * picture.height;
}

std::string shotName(const std::string& directory, const std::string& prefix, int number) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04d", number);
    std::string path = directory;
    if (!path.empty() && path.back() != '/') path += '/';
    return path + prefix + "-" + digits + ".png";
}

enum class WriteResult { written, nameTaken, failed };

std::optional<std::vector<std::uint8_t>> encodePng(const IndexedPicture& picture, std::string& error) {
    if (!isWellFormed(picture)) {
        error = "malformed picture";
        return std::nullopt;
    }
    std::vector<std::uint8_t> imageData;
    if (!imageDataChunk(picture, imageData)) {
        error = "compression failed";
        return std::nullopt;
    }
    std::vector<std::uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    appendChunk(file, "IHDR", headerChunk(picture));
    appendChunk(file, "PLTE", paletteChunk(picture.paletteSize));
    appendChunk(file, "pHYs", aspectChunk());
    appendChunk(file, "IDAT", imageData);
    appendChunk(file, "IEND", {});
    return file;
}

WriteResult writeNewFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
    std::FILE* out = createNewFile(path);  // never replaces a file
    if (!out) {
        error = path + ": " + std::strerror(errno);
        return errno == EEXIST ? WriteResult::nameTaken : WriteResult::failed;
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    written = (std::fclose(out) == 0) && written;
    if (written) return WriteResult::written;
    error = path + ": write failed";
    std::remove(path.c_str());
    return WriteResult::failed;
}

}  // namespace

bool writeIndexedPng(const std::string& path, const IndexedPicture& picture, std::string& error) {
    auto bytes = encodePng(picture, error);
    return bytes && writeNewFile(path, *bytes, error) == WriteResult::written;
}

std::optional<std::string> saveScreenshot(const Screen& screen, const std::string& directory,
                                          const std::string& prefix, std::string& error) {
    auto bytes = encodePng(screenPicture(screen), error);
    if (!bytes) return std::nullopt;
    for (int number = 1; number <= kMaxShotNumber; ++number) {
        const std::string path = shotName(directory, prefix, number);
        switch (writeNewFile(path, *bytes, error)) {
            case WriteResult::written: return path;
            case WriteResult::failed: return std::nullopt;
            case WriteResult::nameTaken: break;
        }
    }
    error = "no free screenshot name left";
    return std::nullopt;
}

}  // namespace platform
