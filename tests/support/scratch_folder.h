// The tests' scratch folder: a fresh temporary folder (made by
// makeTemporaryFolder, support/portable.h), removed with all in it when it
// goes (permissions that a test took away are given back first), with small
// helpers to look into it. RALLY_TEST_KEEP=1 in the environment keeps every
// scratch folder for a look. POSIX only, as the tests that use it.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/portable.h"

namespace testing_support {

class ScratchFolder {
public:
    // Only the test's own user may look in, as in a folder from mkdtemp.
    explicit ScratchFolder(const std::string& stem = "rally-test-") : path_(makeTemporaryFolder(stem)) {
        chmod(path_.c_str(), 0700);
    }
    ~ScratchFolder() {
        const char* keep = std::getenv("RALLY_TEST_KEEP");
        if (keep && *keep && std::string(keep) != "0") return;
        std::error_code ignored;
        chmod(path_.c_str(), 0700);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored))
            if (entry.is_directory(ignored)) chmod(entry.path().c_str(), 0700);
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    void write(const std::string& name, const std::string& content) const {
        std::ofstream out(path_ / name, std::ios::binary);
        out << content;
        if (!out) throw std::runtime_error("cannot write " + name);
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path_ / name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool has(const std::string& name) const { return std::filesystem::exists(path_ / name); }
    // The names in the folder, sorted, hidden ones included.
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) found.push_back(entry.path().filename());
        std::sort(found.begin(), found.end());
        return found;
    }
    mode_t mode(const std::string& name) const {
        struct stat info {};
        stat((path_ / name).c_str(), &info);
        return info.st_mode & 07777;
    }

private:
    std::filesystem::path path_;
};

}  // namespace testing_support
