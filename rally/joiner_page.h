// The joiner page that the host serves to browsers, built into rally
// (rally/CMakeLists.txt: the files RALLY_JOINER_PAGE_FILES names).
#pragma once

#include <span>
#include <string_view>

#include "platform/net/embedded_file.h"

namespace rally::page {

std::span<const platform::net::EmbeddedFile> embeddedFiles();
const platform::net::EmbeddedFile* findEmbeddedFile(std::string_view path);

}  // namespace rally::page
