// The command line both programs share (command_line.h): the help, the
// version, the refusals and the options' whole numbers.
#include "platform/system/command_line.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/forms/message_text.h"

namespace platform {

namespace {

// The release's version, beside the game's own that the description names.
constexpr std::string_view kReleaseVersion = RELEASE_VERSION;

// 0 once all that was printed is out, else 1 with the cause on standard error.
// `printedErrno` is errno as the printing left it: a text longer than the
// stream's buffer was written, and failed, while it was printed, and the flush
// then fails again without a cause of its own.
int statusOfOutput(std::string_view name, int printedErrno) {
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    const int cause = errno != 0 ? errno : printedErrno != 0 ? printedErrno : EIO;
    std::fprintf(stderr, "%.*s: cannot write to standard output: %s\n", int(name.size()), name.data(),
                 std::strerror(cause));
    return 1;
}

int printHelp(const ProgramInfo& info) {
    errno = 0;
    std::printf("Usage: %.*s %.*s\n%.*s\n\n%.*s", int(info.name.size()), info.name.data(),
                int(info.usage.size()), info.usage.data(), int(info.summary.size()), info.summary.data(),
                int(info.help.size()), info.help.data());
    return statusOfOutput(info.name, errno);
}

int printVersion(const ProgramInfo& info) {
    errno = 0;
    std::printf("%.*s (%.*s) %.*s\n", int(info.name.size()), info.name.data(), int(info.version.size()),
                info.version.data(), int(kReleaseVersion.size()), kReleaseVersion.data());
    return statusOfOutput(info.name, errno);
}

// The message holds the arguments as they were given, which may be anything.
int refuse(const ProgramInfo& info, const std::string& message) {
    std::fprintf(stderr, "%.*s: %s (try --help)\n", int(info.name.size()), info.name.data(),
                 escapedForMessage(message).c_str());
    return 2;
}

}  // namespace

std::optional<int> handleCommandLine(const std::vector<std::string>& arguments, const ProgramInfo& info,
                                     const OptionTaker& takeOption) {
    const std::size_t count = arguments.size();
    // A request for help or the version is answered whatever else is there.
    for (std::size_t i = 1; i < count; ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "-h" || argument == "--help") return printHelp(info);
        if (argument == "--version") return printVersion(info);
    }
    for (std::size_t i = 1; i < count; ++i) {
        const std::string_view argument = arguments[i];
        std::string error;
        const char* next = i + 1 < count ? arguments[i + 1].c_str() : nullptr;
        const int used = takeOption ? takeOption(argument, next, error) : 0;
        if (!error.empty()) return refuse(info, error);
        if (used == 0) return refuse(info, "unknown argument '" + std::string(argument) + "'");
        i += static_cast<std::size_t>(used) - 1;
    }
    return std::nullopt;
}

std::optional<int> handleCommandLine(int argc, char** argv, const ProgramInfo& info,
                                     const OptionTaker& takeOption) {
    return handleCommandLine(std::vector<std::string>(argv, argv + argc), info, takeOption);
}

std::optional<int> readBoundedWhole(std::string_view text, int lowest, int highest) {
    if (text.empty() || text.size() > std::to_string(highest).size()) return std::nullopt;
    if (!std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
        return std::nullopt;
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (number < lowest || number > highest) return std::nullopt;
    return number;
}

}  // namespace platform
