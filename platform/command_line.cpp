#include "platform/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace platform {

namespace {
// The game's own version, the one its screens show; the release has its own.
constexpr std::string_view kGameVersion = "3.2";
constexpr std::string_view kReleaseVersion = RELEASE_VERSION;

// 0 once all that was printed is out, else 1 with the cause on standard error.
int statusOfOutput(std::string_view name) {
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    std::fprintf(stderr, "%.*s: cannot write to standard output: %s\n", int(name.size()), name.data(),
                 std::strerror(errno != 0 ? errno : EIO));
    return 1;
}
}

std::optional<int> handleCommandLine(int argc, char** argv, const ProgramInfo& info) {
    if (argc <= 1) return std::nullopt;
    const std::string argument = argv[1];
    if (argc == 2 && argument == "--help") {
        std::printf("Usage: %.*s [--help | --version]\n%.*s\n\n%.*s", int(info.name.size()),
                    info.name.data(), int(info.summary.size()), info.summary.data(),
                    int(info.help.size()), info.help.data());
        return statusOfOutput(info.name);
    }
    if (argc == 2 && argument == "--version") {
        std::printf("%.*s (VantroPong %.*s) %.*s\n", int(info.name.size()), info.name.data(),
                    int(kGameVersion.size()), kGameVersion.data(), int(kReleaseVersion.size()),
                    kReleaseVersion.data());
        return statusOfOutput(info.name);
    }
    // With several arguments, name the first one that is not allowed here.
    const bool firstKnown = argument == "--help" || argument == "--version";
    std::string shown;
    for (char c : std::string(argv[firstKnown ? 2 : 1])) shown += (c >= 32 && c < 127) ? c : '?';
    std::fprintf(stderr, "%.*s: unknown argument '%s' (try --help)\n", int(info.name.size()),
                 info.name.data(), shown.c_str());
    return 2;
}

}  // namespace platform
