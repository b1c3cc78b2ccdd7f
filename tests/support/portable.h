// What the tests ask of the system, in one form for POSIX systems and Windows.
#pragma once

#include <stdlib.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace testing_support {

inline void setEnvironment(const char* name, const std::string& value) {
#ifdef _WIN32
    _putenv_s(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

inline void unsetEnvironment(const char* name) {
#ifdef _WIN32
    _putenv_s(name, "");  // an empty value removes the variable
#else
    unsetenv(name);
#endif
}

// A new empty folder in the system's temporary folder, named `stem` and a
// random suffix; never one that was there before.
inline std::filesystem::path makeTemporaryFolder(const std::string& stem) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto folder = std::filesystem::temp_directory_path() / (stem + std::to_string(random() % 1000000000));
        std::error_code error;
        if (std::filesystem::create_directory(folder, error)) return folder;
    }
    throw std::runtime_error("cannot make a temporary folder");
}

// Named pipes in the file system, which only POSIX systems have.
#ifdef _WIN32
inline constexpr bool kFileSystemHasPipes = false;
inline bool makePipe(const std::filesystem::path&) { return false; }
#else
inline constexpr bool kFileSystemHasPipes = true;
inline bool makePipe(const std::filesystem::path& path) { return mkfifo(path.c_str(), 0644) == 0; }
#endif

// Takes every write permission away (on Windows: sets the read-only attribute).
inline void makeReadOnly(const std::filesystem::path& path) {
    using std::filesystem::perms;
    std::filesystem::permissions(path, perms::owner_write | perms::group_write | perms::others_write,
                                 std::filesystem::perm_options::remove);
}

}  // namespace testing_support
