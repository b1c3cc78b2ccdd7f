// The host's settings file (see settings_file.h), replaced through the shared
// whole-file replacement.
#include "platform/host_settings/settings_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <system_error>

#include "platform/forms/message_text.h"
#include "platform/output/replace_file.h"
#include "platform/system/system.h"

namespace platform {

namespace {

// A file longer than this is no settings file of ours, and is not read on.
constexpr std::size_t kLongestFile = 64 * 1024;

std::string utf8Name(const std::filesystem::path& path) {
    const std::u8string name = path.u8string();
    return std::string(reinterpret_cast<const char*>(name.data()), name.size());
}

// The file's bytes, or the reason they cannot be had.
std::optional<std::string> fileContent(const std::filesystem::path& path, std::string& problem) {
    std::FILE* in = openFile(path, "rb");
    if (!in) {
        problem = std::strerror(errno);
        return std::nullopt;
    }
    std::string content;
    char block[4096];
    std::size_t got = 0;
    while (content.size() <= kLongestFile && (got = std::fread(block, 1, sizeof block, in)) > 0)
        content.append(block, got);
    const bool failed = std::ferror(in) != 0;
    const int error = errno;
    std::fclose(in);
    if (!failed && content.size() <= kLongestFile) return content;
    problem = failed ? std::strerror(error) : "longer than a settings file can be";
    return std::nullopt;
}

std::string whyNotReplaced(const ReplaceFailure& failure) {
    switch (failure.cause) {
        case ReplaceFailure::Cause::takenByLink:
        case ReplaceFailure::Cause::takenByOther: return "not a regular file";
        case ReplaceFailure::Cause::diskFull: return "the disk is full";
        case ReplaceFailure::Cause::refused: break;
    }
    return std::strerror(failure.error);
}

}  // namespace

std::string pathForMessage(const std::filesystem::path& path) { return escapedForMessage(utf8Name(path)); }

HostSettingsRead loadHostSettings(const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) return {};
    std::string problem;
    std::optional<std::string> content;
    if (error)
        problem = error.message();
    else if (status.type() != std::filesystem::file_type::regular)
        problem = "not a regular file";  // a pipe would hold the start up
    else
        content = fileContent(path, problem);
    if (!content) {
        HostSettingsRead read;
        read.problems.push_back(pathForMessage(path) + ": cannot be read (" + problem + "); the defaults stand");
        return read;
    }
    return readHostSettings(*content, utf8Name(path));
}

std::optional<std::string> saveHostSettings(const std::filesystem::path& path, const HostSettings& settings) {
    std::error_code error;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
    if (error) return "settings not saved: " + pathForMessage(path.parent_path()) + ": " + error.message();
    const auto failure =
        replaceFile(path, hostSettingsText(settings), {.followLinks = true, .keepPermissions = true, .durable = true});
    if (!failure) return std::nullopt;
    return "settings not saved: " + pathForMessage(path) + ": " + whyNotReplaced(*failure);
}

}  // namespace platform
