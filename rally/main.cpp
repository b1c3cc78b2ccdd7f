// rally: the game. Picks the backend (headless when HEADLESS_SCRIPT is set, else
// the window) and runs the game until it ends.
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/command_line.h"
#include "platform/headless/headless.h"
#include "platform/run_to_end.h"
#include "platform/system.h"
#include "platform/window/arguments.h"
#include "platform/window/window.h"
#include "rally/program_info.h"
#include "rally/shell/shell.h"
#include "rally/start_folder.h"

namespace {

// A line on standard error: the program's name, then `what`.
void complain(std::string_view what) {
    const std::string_view name = rally::kProgramInfo.name;
    std::fprintf(stderr, "%.*s: %.*s\n", int(name.size()), name.data(), int(what.size()), what.data());
}

// The help text, in two parts around the lines on the start folder.
constexpr std::string_view kHelpBeforeStartFolder =
    "Options (for this run only; the settings file keeps what changes in the window):\n"
    "  --no-pause         keep running while the window is in the background\n"
    "  --volume PERCENT   sound level from 0 to 100 (100, the default, is full level)\n"
    "  --mute             start muted\n"
    "  --display MODE     sharp (the default), smooth, or crt with scanlines\n"
    "  --fullscreen       start fullscreen;  --window  start in a window (the default)\n"
    "  --scale N          a window of N x 320 by N x 240 pixels\n"
    "  --screenshots DIR  save screenshots in DIR, made when missing\n"
    "  -h, --help         show this help;  --version  show the version\n"
    "\n"
    "Main menu: Up and Down (or , and .) move, Enter or Space selects, Escape leaves.\n"
    "One player: Up and Down move your paddle, P pauses, Escape leaves the match.\n"
    "Two players: the second player uses Keypad 8 and Keypad 2 with NumLock on.\n"
    "Window: F11 or Alt+Enter fullscreen, F9 next display mode, F12 screenshot,\n"
    "        Ctrl+F10 mute and unmute.\n"
    "Gamepads: D-pad/left stick arrows, A Enter, B/Back Escape, Start P; pad 2 up/down 8/2\n"
    "\n"
    "Settings file: read at start, rewritten whole (comments too) at a change in the window\n"
    "  volume = 0 to 100                     the sound level (--volume)\n"
    "  mute = true or false                  Ctrl+F10 (--mute)\n"
    "  fullscreen = true or false            F11 or Alt+Enter (--fullscreen, --window)\n"
    "  display = \"sharp\", \"smooth\" or \"crt\"  F9 (--display)\n"
    "  pause_when_away = true or false       stand still in the background (--no-pause)\n"
    "  window_width, window_height = pixels  the window's size after a resize (--scale)\n"
    "\n"
    "Files:\n"
    "  delay.txt        the delay count read at start (set it with pacer); 400 without it\n"
    "  rally-NNNN.png   screenshots (F12), in the current folder or --screenshots DIR\n"
    "  settings.toml    the settings file (where it is: below)\n";
constexpr std::string_view kHelpAfterStartFolder =
    "Environment:\n"
    "  HEADLESS_SCRIPT  run headless on a key script (also HEADLESS_OUT, HEADLESS_CLOCK)\n"
    "  RALLY_PACE_LOG   append a line for every pacing loop to this file (start, asked, return)\n"
    "Exit status:\n"
    "  0  ended through the credits, or the window was closed\n"
    "  1  no window could be opened, the program failed, or memory or output ran out\n"
    "  2  a wrong command line, or a key script or headless setting that cannot be used\n"
    "  3  a headless key script ran out\n"
    "  128+N  ended by signal N\n";

std::string helpText() {
    return std::string(kHelpBeforeStartFolder) + std::string(rally::kStartFolderHelp) +
           std::string(kHelpAfterStartFolder);
}

int run(int argc, char** argv) {
    // The settings file first, so that the command line's options go over it.
    platform::WindowOptions windowOptions;
    const std::vector<std::string> settingsProblems = platform::loadWindowSettings(rally::kProgramInfo, windowOptions);
    const auto takeOption = [&](std::string_view argument, const char* next, std::string& error) {
        return platform::takeWindowOption(argument, next, windowOptions, error);
    };
    const std::string help = helpText();
    platform::ProgramInfo info = rally::kProgramInfo;
    info.summary = "A table-tennis game: climb the ladder of computer opponents, or play a friend.";
    info.help = help;
    info.usage =
        "[--no-pause] [--volume PERCENT] [--mute] [--display MODE]\n"
        "             [--fullscreen | --window] [--scale N] [--screenshots DIR] | -h | --help | --version";
    if (auto status = platform::handleCommandLine(argc, argv, info, takeOption)) return *status;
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
    platform::Platform io(*backend, std::string(info.module));
    io.keepPaceLog(platform::PaceLog::fromEnvironment(info));
    rally::Game game{{}, io};
    return platform::runToEnd(info.name, *backend, [&] { rally::runRally(game); });
}

}  // namespace

// Running out of memory anywhere, the set-up included, ends with one line
// rather than an abort.
int main(int argc, char** argv) {
    platform::reachParentConsole();
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        complain("out of memory");
        return 1;
    }
}
