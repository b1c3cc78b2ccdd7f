// rally: the game. Picks the backend (headless when HEADLESS_SCRIPT is set, else
// the window) and runs the game until it ends.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/headless/headless.h"
#include "platform/host_settings/host_settings.h"
#include "platform/system/command_line.h"
#ifdef PLATFORM_HAVE_NETWORK_PLAY
#include "platform/net/host.h"
#include "platform/net/host_admission.h"
#include "platform/net/join.h"
#include "platform/net/protocol.h"
#endif
#include "platform/system/run_to_end.h"
#include "platform/system/system.h"
#include "platform/window/arguments.h"
#include "platform/window/window.h"
#include "rally/program_info.h"
#include "rally/shell/shell.h"
#include "rally/start_folder.h"

namespace {

// What the command line asks of the network.
struct NetworkRole {
    bool host = false;
    bool join = false;
    bool wantsCode = false;  // --join was read, its CODE not yet
    std::uint16_t port = 0;
    std::string address;
    std::string code;
};

#ifdef PLATFORM_HAVE_NETWORK_PLAY
// A port number, digits only, 0 to 65535.
std::optional<std::uint16_t> readPort(std::string_view text) {
    if (text.empty() || text.size() > 5) return std::nullopt;
    if (!std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
        return std::nullopt;
    const long value = std::stol(std::string(text));
    if (value > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

// What is wrong with HOST[:PORT] beyond a bad port: an IPv6 address (brackets,
// or colons with an empty or non-number part between them), or more than one
// port after the host.
std::optional<std::string> doubtfulHost(std::string_view where) {
    const auto colons = std::count(where.begin(), where.end(), ':');
    const bool bracketed = !where.empty() && where.front() == '[';
    if (colons < 2 && !bracketed) return std::nullopt;
    bool portsAfterHost = !bracketed && where.front() != ':';
    for (std::size_t at = where.find(':'); portsAfterHost && at != std::string_view::npos;) {
        const std::size_t end = where.find(':', at + 1);
        portsAfterHost = readPort(where.substr(at + 1, end == std::string_view::npos ? end : end - at - 1)).has_value();
        at = end;
    }
    if (portsAfterHost) return "names more than one port: give HOST or HOST:PORT, with one port";
    return "is an IPv6 address, and network play is IPv4 only";
}
#endif

int takeNetworkOption(std::string_view argument, const char* next, NetworkRole& role, std::string& error) {
    if (role.wantsCode) {
        role.wantsCode = false;
#ifdef PLATFORM_HAVE_NETWORK_PLAY
        // Checked here, so that a code mistyped never reaches the host as a wrong one.
        std::string why;
        if (auto code = platform::net::readJoinCode(argument, why))
            role.code = *code;
        else
            error = "--join: " + why;
#endif
        return 1;
    }
    if (argument != "--host" && argument != "--join") return 0;
#ifndef PLATFORM_HAVE_NETWORK_PLAY
    (void)next;
    (void)role;
    error = "network play is not in this build";
    return 1;
#else
    if (role.host || role.join) {
        error = "--host and --join may be given once, and not both";
        return 1;
    }
    if (argument == "--host") {
        role.host = true;
        role.port = platform::net::kDefaultPort;
        if (!next || next[0] == '-') return 1;
        if (auto port = readPort(next)) {
            role.port = *port;
        } else {
            error = "--host takes a port number from 0 to 65535, not '" + std::string(next) + "'";
        }
        return 2;
    }
    role.join = true;
    if (!next) {
        error = "--join needs HOST[:PORT] and the join code";
        return 1;
    }
    std::string_view where = next;
    role.port = platform::net::kDefaultPort;
    if (auto problem = doubtfulHost(where)) {
        error = "--join: '" + std::string(where) + "' " + *problem;
        return 2;
    }
    if (auto colon = where.rfind(':'); colon != std::string_view::npos) {
        auto port = readPort(where.substr(colon + 1));
        if (!port || *port == 0) {
            error = "--join: '" + std::string(where.substr(colon + 1)) + "' is not a port number from 1 to 65535";
            return 2;
        }
        role.port = *port;
        where = where.substr(0, colon);
    }
    if (where.empty()) {
        error = "--join needs a host name or IPv4 address";
        return 2;
    }
    role.address = std::string(where);
    role.wantsCode = true;
    return 2;
#endif
}

// A line on standard error: the program's name, then `what`.
void complain(std::string_view what) {
    const std::string_view name = rally::kProgramInfo.name;
    std::fprintf(stderr, "%.*s: %.*s\n", int(name.size()), name.data(), int(what.size()), what.data());
}

// The help text, in three parts around the settings file's keys and the lines
// on the start folder.
constexpr std::string_view kHelpBeforeSettings =
    "Options (for this run only; the settings file keeps what changes in the window):\n"
    "  --no-pause         keep running while the window is in the background\n"
    "  --volume PERCENT   sound level from 0 to 100 (100, the default, is full level)\n"
    "  --mute             start muted\n"
    "  --display MODE     sharp (the default), smooth, or crt with scanlines\n"
    "  --fullscreen       start fullscreen;  --window  start in a window (the default)\n"
    "  --scale N          a window of N x 320 by N x 240 pixels\n"
    "  --screenshots DIR  save screenshots in DIR, made when missing\n"
#ifdef PLATFORM_HAVE_NETWORK_PLAY
    "  --host [PORT]      let a friend join over the network (IPv4, UDP port 27960 unless\n"
    "                     PORT is given; 0 picks a free one); prints the port and join code\n"
    "  --join HOST[:PORT] CODE  join a game hosted with --host: the first to join plays\n"
    "                     the second player, up to 8 more watch; with either, the game\n"
    "                     keeps running while the window is in the background\n"
#else
    "  --host, --join     network play, which is not in this build\n"
#endif
    "  -h, --help         show this help;  --version  show the version\n"
    "\n"
    "Main menu: Up and Down (or , and .) move, Enter or Space selects, Escape leaves.\n"
    "One player: Up and Down move your paddle, P pauses, Escape leaves the match.\n"
    "Two players: the second player uses Keypad 8 and Keypad 2 with NumLock on.\n"
    "Window: F11 or Alt+Enter fullscreen, F9 next display mode, F12 screenshot,\n"
    "        Ctrl+F10 mute and unmute, Ctrl+F9 and Ctrl+F11 volume down and up by 10;\n"
    "        each but fullscreen says what it did for 2 s.\n"
    "Gamepads: D-pad/left stick arrows, A Enter, B/Back Escape, Start P; pad 2 up/down 8/2\n"
    "\n"
    "Settings file: read at start, rewritten whole (comments too) at a change in the window\n";
// (the settings file's keys, from their table)
constexpr std::string_view kHelpBeforeStartFolder =
    "\n"
    "Files:\n"
    "  delay.txt        the delay count read at start (set it with pacer); 400 without it\n"
    "  rally-NNNN.png   screenshots (F12), in the current folder or --screenshots DIR\n"
    "  settings.toml    the settings file (where it is: below)\n";
constexpr std::string_view kHelpAfterStartFolder =
    "Environment:\n"
    "  HEADLESS_SCRIPT  run headless on a key script (also HEADLESS_OUT, HEADLESS_CLOCK)\n"
    "  RALLY_PACE_LOG   append a line for every pacing loop to this file (start, asked, return)\n"
#ifdef PLATFORM_HAVE_NETWORK_PLAY
    "  RALLY_NET_LOG    with --host or --join, log the times of frames and keys to this file\n"
#endif
    "Exit status:\n"
    "  0  ended through the credits, or the window was closed\n"
    "  1  no window could be opened, the program failed, or memory or output ran out\n"
    "  2  a wrong command line, or a key script or headless setting that cannot be used\n"
    "  3  a headless key script ran out\n"
    "  128+N  ended by signal N\n";

std::string helpText() {
    return std::string(kHelpBeforeSettings) + platform::hostSettingsHelp() + std::string(kHelpBeforeStartFolder) +
           std::string(rally::kStartFolderHelp) +
           std::string(kHelpAfterStartFolder);
}

int run(const std::vector<std::string>& arguments) {
    // The settings file first, so that the command line's options go over it.
    platform::WindowOptions windowOptions;
    const std::vector<std::string> settingsProblems = platform::loadWindowSettings(rally::kProgramInfo, windowOptions);
    NetworkRole network;
    const auto takeOption = [&](std::string_view argument, const char* next, std::string& error) {
        if (int used = takeNetworkOption(argument, next, network, error)) return used;
        return platform::takeWindowOption(argument, next, windowOptions, error);
    };
    const std::string help = helpText();
    platform::ProgramInfo info = rally::kProgramInfo;
    info.summary = "A table-tennis game: climb the ladder of computer opponents, or play a friend.";
    info.help = help;
    info.usage =
        "[--no-pause] [--volume PERCENT] [--mute] [--display MODE]\n"
        "             [--fullscreen | --window] [--scale N] [--screenshots DIR]\n"
        "             [--host [PORT] | --join HOST[:PORT] CODE] | -h | --help | --version";
    if (auto status = platform::handleCommandLine(arguments, info, takeOption)) return *status;
    if (network.wantsCode) {
        complain("--join needs the join code after HOST[:PORT]");
        return 2;
    }
    // A game played over the network goes on while a window is in the
    // background: the others are still playing or watching it, and a joiner
    // that stood still would go silent and be dropped.
    if (network.host || network.join) windowOptions.settings.inForce.pauseWhenAway = false;
    std::unique_ptr<platform::Backend> backend;
    try {
        backend = platform::makeHeadlessBackendFromEnvironment(info);
        if (!backend) {
            for (const std::string& problem : settingsProblems) complain(problem);
            backend = platform::makeWindowBackend(info, windowOptions);
        }
    } catch (const platform::BackendUnavailable& e) {
        complain(e.what());
        return 1;
    }
    const bool headless = std::getenv("HEADLESS_SCRIPT") != nullptr;
#ifdef PLATFORM_HAVE_NETWORK_PLAY
    if (network.join) {
        platform::net::JoinOptions join{network.address, network.port, network.code, std::string(info.name),
                                        platform::net::NetLog::fromEnvironment(info)};
        return platform::runToEnd(info.name, *backend, [&] { platform::net::runJoiner(*backend, join); });
    }
    std::unique_ptr<platform::Backend> host;
    if (network.host) {
        std::string error;
        auto transport =
            platform::net::listenOn(network.port, platform::net::kLinkSlots, platform::net::kLinksPerAddress, error);
        if (!transport) {
            complain(error);
            return 1;
        }
        const std::string code = platform::net::makeJoinCode();
        std::printf("hosting on port %u, join code %s\n", unsigned(transport->port()),
                    platform::net::groupedJoinCode(code).c_str());
        std::fflush(stdout);
        using platform::net::InnerClock;
        using platform::net::NoteRecord;
        host = platform::net::makeHostBackend(
            *backend, std::move(transport),
            {code, headless ? InnerClock::virtualTime : InnerClock::real,
             headless ? NoteRecord::eventLogToo : NoteRecord::titleOnly, {},
             platform::net::NetLog::fromEnvironment(info)});
    }
    platform::Backend& front = host ? *host : *backend;
#else
    (void)headless;
    platform::Backend& front = *backend;
#endif
    platform::Platform io(front, std::string(info.module));
    io.keepPaceLog(platform::PaceLog::fromEnvironment(info));
    rally::Game game{{}, io};
    return platform::runToEnd(info.name, front, [&] { rally::runRally(game); });
}

}  // namespace

// Running out of memory anywhere, the set-up included, ends with one line
// rather than an abort.
int main(int argc, char** argv) {
    platform::reachParentConsole();
    try {
        return run(platform::commandLineArguments(argc, argv));
    } catch (const std::bad_alloc&) {
        complain("out of memory");
        return 1;
    }
}
