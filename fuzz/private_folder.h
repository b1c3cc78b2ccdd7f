// A temporary folder of the fuzzer's own, made at the first use and removed
// with everything in it when the process exits, so that runs never collide
// and leave nothing behind.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace fuzzing {

inline const std::filesystem::path& privateFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "rally-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(privateFolder(), ignored);
        });
        return std::filesystem::path(pattern);
    }();
    return folder;
}

}  // namespace fuzzing
