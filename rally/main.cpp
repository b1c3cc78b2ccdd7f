// rally: the game. Picks the backend (headless when HEADLESS_SCRIPT is set, else
// the window), joins or hosts network play when asked, and runs the game until
// it ends.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/entry/program_entry.h"
#include "platform/host_settings/host_settings.h"
#include "platform/system/command_line.h"
#ifdef PLATFORM_HAVE_NETWORK_PLAY
#include "platform/net/addresses.h"
#include "platform/net/announce.h"
#include "platform/net/arguments.h"
#include "platform/net/host.h"
#include "platform/net/host_admission.h"
#ifdef PLATFORM_HAVE_BROWSER_DOOR
#include "platform/net/host_doors.h"
#include "rally/joiner_page.h"
#endif
#include "platform/net/join.h"
#include "platform/net/protocol.h"
#ifdef PLATFORM_HAVE_ROUTER_DOOR
#include "platform/net/router_door.h"
#endif
#endif
#include "platform/pacing/pace_log.h"
#include "platform/services/platform.h"
#include "platform/system/run_to_end.h"
#include "platform/system/system.h"
#include "platform/window/arguments.h"
#include "platform/window/window.h"
#include "rally/program_info.h"
#include "rally/shell/shell.h"
#include "rally/start_folder.h"

namespace {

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
    "                     PORT is given; 0 picks a free one); prints the port and join code,\n"
    "                     and a link and QR code for a phone's browser on the same Wi-Fi\n"
    "                     (a guest network that keeps devices apart, or a phone on mobile\n"
    "                     data, cannot reach it); PORT takes UDP and TCP, which a firewall\n"
    "                     may ask about; the window's title shows the code until someone\n"
    "                     joins (F11 leaves fullscreen to see it)\n"
    "  --join HOST[:PORT] CODE  join a game hosted with --host: the first to join plays\n"
    "                     the second player, up to 8 more watch; with either, the game\n"
    "                     keeps running while the window is in the background\n"
#ifdef PLATFORM_HAVE_ROUTER_DOOR
    "  --forward-port     with --host, ask the home router (UPnP or NAT-PMP) to forward\n"
    "                     the port (UDP, and TCP for browsers) to this computer while\n"
    "                     hosting, and print the address and link for friends outside\n"
#else
    "  --forward-port     asking the router to forward the port is not in this build\n"
#endif
#ifdef PLATFORM_HAVE_BROWSER_DOOR
    "  --also-known-as NAME[:PORT]  with --host, another name a browser may use for\n"
    "                     the host (a forwarded port's outside address); repeatable\n"
#endif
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
// The last part of the help. The status table has to agree with the returns in this file:
// readCommandLine gives 2 for an incomplete network option, host gives 1 when the port cannot be
// opened, and run gives 1 without a backend. As an example of the last row, an end by signal 15
// shows as 143.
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

constexpr std::string_view kSummary =
    "A table-tennis game: climb the ladder of computer opponents, or play a friend.";
// The same text in builds with and without network play, so --host and --join are listed even
// where takeNetworkArgument refuses them.
constexpr std::string_view kUsage =
    "[--no-pause] [--volume PERCENT] [--mute] [--display MODE]\n"
    "             [--fullscreen | --window] [--scale N] [--screenshots DIR]\n"
    "             [--host [PORT] [--forward-port] [--also-known-as NAME]...\n"
    "              | --join HOST[:PORT] CODE]\n"
    "             | -h | --help | --version";

#ifdef PLATFORM_HAVE_NETWORK_PLAY
using platform::net::NetworkRole;
#else
// Without network play only the two flags that readCommandLine tests are needed. Nothing sets them
// in such a build, so both stay false and the pause setting is left as it was.
struct NetworkRole {
    bool host = false;
    bool join = false;
};
#endif

// What the command line asks for, over the settings file.
struct Request {
    // Filled from the settings file first and then overwritten option by option, so the order of
    // the calls in readCommandLine decides which value wins.
    platform::WindowOptions window;
    // Collected while the settings are read but printed only from the callback in run that makes
    // the window.
    std::vector<std::string> settingsProblems;
    NetworkRole network;
};

// Network play's options, or a refusal of them in a build without it.
int takeNetworkArgument(std::string_view argument, const char* next, NetworkRole& role, std::string& error) {
#ifdef PLATFORM_HAVE_NETWORK_PLAY
    // The result is the number of arguments used; 0 means the option is not a network one and lets
    // the caller try the window options.
    return platform::net::takeNetworkOption(argument, next, role, error);
#else
    (void)next;
    (void)role;
    // Other options give 0 and so go on to takeWindowOption.
    if (argument != "--host" && argument != "--join") return 0;
    error = "network play is not in this build";
    // Counted as used although it is refused, because a 0 would pass the option on to the window
    // options; the reason travels in `error`.
    return 1;
#endif
}

// Tells what a network option still lacks, or gives an empty string when nothing is missing. It
// can be asked only after the whole command line is read, since takeNetworkArgument sees one
// option at a time.
std::string missingNetworkArgument(const NetworkRole& role) {
#ifdef PLATFORM_HAVE_NETWORK_PLAY
    return platform::net::missingFromNetworkRole(role);
#else
    (void)role;
    return "";
#endif
}

// The exit status to end with at once, or nothing when the game should run.
std::optional<int> readCommandLine(const std::vector<std::string>& arguments, const platform::ProgramInfo& info,
                                   Request& request) {
    // The settings file first, so that the command line's options go over it.
    request.settingsProblems = platform::loadWindowSettings(info, request.window);
    // Tries the network options first and the window options second, both writing into `request`.
    // A result of 0 from both means that neither knows the argument.
    const auto takeOption = [&](std::string_view argument, const char* next, std::string& error) {
        if (int used = takeNetworkArgument(argument, next, request.network, error)) return used;
        return platform::takeWindowOption(argument, next, request.window, error);
    };
    // A status here ends the run before any backend is chosen or port opened.
    if (auto status = platform::handleCommandLine(arguments, info, takeOption)) return *status;
    if (const std::string missing = missingNetworkArgument(request.network); !missing.empty()) {
        platform::complain(info, missing);
        return 2;
    }
    // A game played over the network goes on while a window is in the
    // background: the others are still playing or watching it, and a joiner
    // that stood still would go silent and be dropped.
    if (request.network.host || request.network.join) request.window.settings.inForce.pauseWhenAway = false;
    return std::nullopt;
}

// Runs the game on any backend: run passes the plain one, host passes its own wrapped around that.
// `io` refers to `front` and `game` to `io`, so they are made in this order and stay alive until
// runToEnd has returned the exit status.
int playOn(platform::Backend& front, const platform::ProgramInfo& info) {
    platform::Platform io(front, std::string(info.module));
    // Set before the game starts, so that its first pacing loops are logged too.
    io.keepPaceLog(platform::PaceLog::fromEnvironment(info));
    rally::Game game{{}, io};
    return platform::runToEnd(info.name, front, [&] { rally::runRally(game); });
}

#ifdef PLATFORM_HAVE_NETWORK_PLAY
// Makes no Game or Platform, unlike playOn: runJoiner works directly on the backend, and runToEnd
// turns the way it ends into the exit status.
int join(platform::Backend& backend, const NetworkRole& network, const platform::ProgramInfo& info) {
    platform::net::JoinOptions join{network.address, network.port, network.code, std::string(info.name),
                                    std::string(info.title), platform::net::NetLog::fromEnvironment(info)};
    return platform::runToEnd(info.name, backend, [&] { platform::net::runJoiner(backend, join); });
}

#ifdef PLATFORM_HAVE_BROWSER_DOOR
// What the host's TCP door serves: the joiner page built in, and the
// WebSocket's limit, the longest packet a joiner sends.
platform::net::WebDoorOptions joinerDoor(const NetworkRole& network) {
    platform::net::WebDoorOptions door;
    door.files = rally::page::embeddedFiles();
    door.names = network.alsoKnownAs;
    // Only the length of this code counts, because it is used just to measure a hello packet.
    const std::string code(platform::net::kJoinCodeLength, 'A');
    // Measures real packets instead of keeping a number by hand, so the limit follows a change in
    // their layout. The numbers have all their bits set and the key code has its longest length,
    // so each kind is measured at full size. A new kind of joiner packet has to be added here if
    // it can be longer than these four.
    door.longestMessage = std::max({platform::net::helloPacket(~0u, code, ~platform::net::ResumeToken(0)).size(),
                                    platform::net::keyPacket(~0u, true, std::string(platform::net::kLongestKeyCode, 'x')).size(),
                                    platform::net::acknowledgementPacket(~0u).size(),
                                    platform::net::quitPacket(~0u).size()});
    // As over UDP: acknowledgements on the frames' channel, newest wins; the
    // rest on the control channel, in their turn.
    door.channelOf = [](std::span<const std::uint8_t> packet) {
        // The test for an empty packet must come first, since packet[0] may not be read without
        // it. An empty packet goes to the control channel.
        const bool acknowledgement =
            !packet.empty() && packet[0] == std::uint8_t(platform::net::JoinerKind::acknowledged);
        return acknowledgement ? platform::net::kFrameChannel : platform::net::kControlChannel;
    };
    return door;
}
#endif

// The game on `inner`, with the joiners let in; status 1 after a line when
// the port cannot be listened on.
int host(platform::Backend& inner, const NetworkRole& network, const platform::ProgramInfo& info) {
    // Filled when no transport could be opened, and then printed as the reason for status 1.
    std::string error;
#ifdef PLATFORM_HAVE_BROWSER_DOOR
    std::string note;
    auto transport = platform::net::openHostDoors(network.port, platform::net::kLinkSlots,
                                                  platform::net::kLinksPerAddress, joinerDoor(network), error, note);
    // A note comes with a transport that did open, so it is printed and hosting goes on; only a
    // null transport ends the run.
    if (transport && !note.empty()) platform::complain(info, note);
#else
    auto transport =
        platform::net::listenOn(network.port, platform::net::kLinkSlots, platform::net::kLinksPerAddress, error);
#endif
    if (!transport) {
        platform::complain(info, error);
        return 1;
    }
    const std::string code = platform::net::makeJoinCode();
    // Asked of the transport rather than taken from network.port: with --host 0 the request holds
    // 0, while friends need the port that was really picked. It must be read before the transport
    // is moved away below.
    const std::uint16_t port = transport->port();
#ifdef PLATFORM_HAVE_BROWSER_DOOR
    // A plain pointer for the router callback, taken while `transport` still owns the doors; after
    // the move into the host's backend `transport` can no longer be used to reach them.
    platform::net::HostDoors* doors = transport.get();
    const bool browsers = doors->browserDoorOpen();
#else
    // Keeps the code below the same in both builds: no addresses are looked up and no TCP port is
    // asked of the router.
    const bool browsers = false;
#endif
    // The computer's addresses are looked up only when the browser door is open; otherwise the
    // list is empty.
    platform::net::announceHost({port, code, browsers ? platform::net::reachableAddressesOfThisComputer()
                                                      : std::vector<std::string>{},
                                 browsers, platform::standardOutputDrawsInColour()},
                                std::cout);
    // Pushes the code out before the game takes over, as output to a pipe or file could otherwise
    // sit in the buffer while friends wait for it.
    std::cout.flush();
#ifdef PLATFORM_HAVE_ROUTER_DOOR
    // Made before the host's backend, so that it goes after it.
    std::optional<platform::net::RouterDoor> door;
    // Without --forward-port `door` stays empty, and the game runs on the host's backend alone.
    if (network.forwardPort) {
        door.emplace(std::string(info.name));
        // Set before the open calls, so that no mapping can be reported while there is nobody to
        // hear it. It handles one protocol at a time, so UDP and TCP are announced separately.
        door->onMapped([&, code, browsers](platform::net::RouterProtocol protocol, const std::string& address,
                                           std::uint16_t outside) {
#ifdef PLATFORM_HAVE_BROWSER_DOOR
            // A page from the router's outside address names the host by it.
            if (protocol == platform::net::RouterProtocol::tcp)
                doors->acceptName(address + ":" + std::to_string(outside));
#endif
            // Announces `outside`, the port on the router, which need not equal the local `port`.
            platform::net::announceInternet(
                {address, outside, protocol == platform::net::RouterProtocol::tcp, code, browsers}, std::cout);
            std::cout.flush();
        });
        door->open(platform::net::RouterProtocol::udp, port);
        // TCP serves browsers only, so it is not forwarded when their door is closed.
        if (browsers) door->open(platform::net::RouterProtocol::tcp, port);
    }
#endif
    using platform::net::InnerClock;
    using platform::net::NoteRecord;
    // Only the variable's presence counts: set to an empty value, it still selects virtual time
    // and the event log.
    const bool headless = std::getenv("HEADLESS_SCRIPT") != nullptr;
    // Takes over the transport, and keeps using `inner` for the local player's side, so `inner`
    // must outlive it.
    auto front = platform::net::makeHostBackend(
        inner, std::move(transport),
        {code, headless ? InnerClock::virtualTime : InnerClock::real,
         headless ? NoteRecord::eventLogToo : NoteRecord::titleOnly, {},
         platform::net::NetLog::fromEnvironment(info)});
#ifdef PLATFORM_HAVE_ROUTER_DOOR
    // `routed` is built on both `front` and `door`, so it is declared last and goes first, when
    // playOn has returned.
    if (door) {
        auto routed = platform::net::makeRouterBackend(*front, *door);
        return playOn(*routed, info);
    }
#endif
    return playOn(*front, info);
}
#endif

int run(const std::vector<std::string>& arguments) {
#ifdef PLATFORM_HAVE_ROUTER_DOOR
    // The host's router helper, where the system has no fork (router_door.h).
    if (arguments.size() > 1 && arguments[1] == platform::net::kRouterHelperArgument)
        return platform::net::runRouterHelper(arguments);
#endif
    // Held in a local declared before `info`, so that the text outlives it. The parts are joined
    // in the order they are shown: options, settings keys, files, start folder, environment and
    // exit status.
    const std::string help =
        platform::helpAroundStartFolder(std::string(kHelpBeforeSettings) + platform::hostSettingsHelp() +
                                            std::string(kHelpBeforeStartFolder),
                                        rally::kStartFolderHelp, kHelpAfterStartFolder);
    // A copy to which the texts are added; main hands the unchanged constant to enterProgram.
    platform::ProgramInfo info = rally::kProgramInfo;
    info.summary = kSummary;
    info.help = help;
    info.usage = kUsage;
    Request request;
    if (auto status = readCommandLine(arguments, info, request)) return *status;
    // The callback refers to `request`, which by now holds the settings with the command line's
    // options over them.
    auto backend = platform::chooseBackend(info, [&] {
        for (const std::string& problem : request.settingsProblems) platform::complain(info, problem);
        return platform::makeWindowBackend(info, request.window);
    });
    if (!backend) return 1;
#ifdef PLATFORM_HAVE_NETWORK_PLAY
    // Joining and hosting each return their own status, so the local game below is reached only
    // when neither was asked for.
    if (request.network.join) return join(*backend, request.network, info);
    if (request.network.host) return host(*backend, request.network, info);
#endif
    return playOn(*backend, info);
}

}  // namespace

// Leaves the arguments to enterProgram, which is given `run` to call with them as strings.
int main(int argc, char** argv) { return platform::enterProgram(argc, argv, rally::kProgramInfo, run); }
