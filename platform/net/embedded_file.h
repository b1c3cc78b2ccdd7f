// A file built into the program (cmake/embed_files.cmake), served from memory
// so that no request can ever name a file on the host's disk.
#pragma once

#include <algorithm>
#include <span>
#include <string_view>

namespace platform::net {

struct EmbeddedFile {
    std::string_view path;  // as a request names it: "/index.html"
    std::string_view type;  // its Content-Type
    std::span<const unsigned char> bytes;
};

// The file of `files` at `path`, "/" naming "/index.html"; null when there is none.
inline const EmbeddedFile* findEmbeddedFile(std::span<const EmbeddedFile> files, std::string_view path) {
    if (path == "/") path = "/index.html";
    const auto found = std::find_if(files.begin(), files.end(), [&](const EmbeddedFile& file) { return file.path == path; });
    return found == files.end() ? nullptr : &*found;
}

}  // namespace platform::net
