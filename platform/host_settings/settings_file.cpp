// The host's settings file (see settings_file.h), replaced through the shared
// whole-file replacement, and kept aside by a rename that never replaces.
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

// u8string gives UTF-8 whatever the platform's own path encoding; its char8_t units are copied
// byte for byte into a plain string.
std::string utf8Name(const std::filesystem::path& path) {
    const std::u8string name = path.u8string();
    return std::string(reinterpret_cast<const char*>(name.data()), name.size());
}

// How many names NAME.bad, NAME.bad-2, ... a file kept aside may take.
constexpr int kAsideNames = 99;

// The file's bytes, or the reason they cannot be had; `tooLong` when they are
// more than a settings file can be.
std::optional<std::string> fileContent(const std::filesystem::path& path, std::string& problem, bool& tooLong) {
    std::FILE* in = openFile(path, "rb");
    if (!in) {
        problem = std::strerror(errno);
        return std::nullopt;
    }
    std::string content;
    char block[4096];
    std::size_t got = 0;
    // The length is tested before each read, so a file of exactly 65536 bytes gets one more read,
    // which finds its end, and is accepted. A longer one stops the loop after at most one block
    // past the limit, however big it is.
    while (content.size() <= kLongestFile && (got = std::fread(block, 1, sizeof block, in)) > 0)
        content.append(block, got);
    const bool failed = std::ferror(in) != 0;
    // Taken before fclose, which may change errno.
    const int error = errno;
    std::fclose(in);
    if (!failed && content.size() <= kLongestFile) return content;
    // A read error outranks the length: only a file that read without error and is too long sets
    // this, which makes the caller report notWhole instead of unread.
    tooLong = !failed;
    problem = failed ? std::strerror(error) : "longer than a settings file can be";
    return std::nullopt;
}

std::string whyNotReplaced(const ReplaceFailure& failure) {
    switch (failure.cause) {
        case ReplaceFailure::Cause::takenByLink:
        case ReplaceFailure::Cause::takenByOther: return "not a regular file";
        case ReplaceFailure::Cause::diskFull: return writeFailureText(ENOSPC);
        // Leaves the switch for the text of the failure's own error number, which the other causes
        // do not use.
        case ReplaceFailure::Cause::refused: break;
    }
    return writeFailureText(failure.error);
}

}  // namespace

std::string pathForMessage(const std::filesystem::path& path) { return escapedForMessage(utf8Name(path)); }

// Sorts out what stands at the path before opening it, since opening a pipe could block. Nothing
// there gives the defaults with found at whole, so a later save may create the file; whatever else
// keeps the content from being had gives the defaults, one problem line and a found that holds
// saves back.
HostSettingsRead loadHostSettings(const std::filesystem::path& path) {
    std::error_code error;
    // symlink_status looks at the path itself without following a link, so a link whose target is
    // missing passes this test and is told apart below.
    if (std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::not_found) return {};
    const auto status = std::filesystem::status(path, error);
    std::string problem;
    std::optional<std::string> content;
    bool tooLong = false;
    // Tested ahead of `error`, which may be set as well when the target is missing.
    if (status.type() == std::filesystem::file_type::not_found)
        problem = "a link to nothing";  // saving would make a file wherever it leads
    else if (error)
        problem = error.message();
    else if (status.type() != std::filesystem::file_type::regular)
        problem = "not a regular file";  // a pipe would hold the start up
    else
        content = fileContent(path, problem, tooLong);
    if (!content) {
        HostSettingsRead read;
        // unread blocks saving for the whole run; notWhole lets a save go on once the file has
        // been moved aside.
        read.found = tooLong ? FileFound::notWhole : FileFound::unread;
        read.problems.push_back(pathForMessage(path) + ": cannot be read (" + problem + "); the defaults stand");
        return read;
    }
    return readHostSettings(*content, utf8Name(path));
}

std::string settingsPlace(const std::filesystem::path& path) {
    const std::string name = pathForMessage(path);
#ifndef _WIN32
    const char* home = environmentValue("HOME");
    // Escaped like `name`, so that the two compare alike.
    const std::string folder = home ? escapedForMessage(home) : "";
    // The slash after the folder makes the match end at a whole path component: with a home of
    // /home/ann, /home/ann/x becomes ~/x, while /home/anna/x stays as it is.
    if (!folder.empty() && folder != "/" && name.starts_with(folder + "/")) return "~" + name.substr(folder.size());
#endif
    return name;
}

std::optional<std::string> saveHostSettings(const std::filesystem::path& path, const HostSettings& settings,
                                            std::span<const UntakenSetting> untaken, std::string_view program) {
    std::error_code error;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
    // A folder that exists already is no error here, so this returns only when the folder cannot
    // be made or reached.
    if (error) return "settings not saved: " + pathForMessage(path.parent_path()) + ": " + error.message();
    // What reading refuses a save never replaces: a pipe or a device in the
    // file's place, or a link to nothing (which would make a file wherever it
    // leads).
    if (std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found) {
        const auto type = std::filesystem::status(path, error).type();
        if (type == std::filesystem::file_type::not_found)
            return "settings not saved: " + pathForMessage(path) + ": a link to nothing";
        if (type != std::filesystem::file_type::regular)
            return "settings not saved: " + pathForMessage(path) + ": not a regular file";
    }
    const SettingsHome home{.program = program, .place = settingsPlace(path)};
    const auto failure = replaceFile(path, hostSettingsText(settings, untaken, home),
                                     {.followLinks = true, .keepPermissions = true, .durable = true});
    if (!failure) return std::nullopt;
    return "settings not saved: " + pathForMessage(path) + ": " + whyNotReplaced(*failure);
}

// Gives the new path on success, or an error number.
std::variant<std::filesystem::path, int> keepAside(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::path file =
        std::filesystem::is_symlink(path, error) ? std::filesystem::canonical(path, error) : path;
    if (error) return error.value();
    for (int n = 1; n <= kAsideNames; ++n) {
        std::filesystem::path aside = file;
        // The first try is NAME.bad, then NAME.bad-2 and so on up to NAME.bad-99.
        aside += n == 1 ? std::string(".bad") : ".bad-" + std::to_string(n);
        const int failed = renameWithoutReplacing(file, aside);
        // Only a name already taken moves on to the next one; success or another error ends the
        // search at once, so earlier kept files are never replaced.
        if (failed != EEXIST) return failed == 0 ? std::variant<std::filesystem::path, int>(aside) : failed;
    }
    return EEXIST;
}

// What the file was at load decides the path: unread refuses, notWhole first moves the file aside,
// whole writes straight away. found_ and refusalSaid_ carry that from one save to the next.
SettingsFileKeeper::Saved SettingsFileKeeper::save(const RunSettings& settings) {
    Saved saved;
    if (found_ == FileFound::unread) {
        if (!refusalSaid_)
            saved.problem = "settings not saved while the game runs: " + pathForMessage(path_) +
                            " could not be read at start, and is left as it is";
        // The refusal is reported on the first save only; later ones return with no problem set,
        // though nothing was written.
        refusalSaid_ = true;
        return saved;
    }
    if (found_ == FileFound::notWhole) {
        const auto aside = keepAside(path_);
        const int* failed = std::get_if<int>(&aside);
        if (failed && *failed != ENOENT) {  // a file gone meanwhile has nothing to keep
            saved.problem = "settings not saved: " + pathForMessage(path_) +
                            " was not read whole and could not be kept aside (" +
                            (*failed == EEXIST ? std::string("every name for it is taken") : std::strerror(*failed)) +
                            "), so it is left as it is";
            return saved;
        }
        if (!failed) saved.keptAside = std::get<std::filesystem::path>(aside);
        // From here the path is free for a file of our own, so later saves replace it and do not
        // move it aside again.
        found_ = FileFound::whole;
    }
    // keptAside may already be set when this fails, so a caller can get both a kept file and a
    // problem from one save.
    saved.problem = saveHostSettings(path_, settings.file, settings.untaken, program_);
    return saved;
}

}  // namespace platform
