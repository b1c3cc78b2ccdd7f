// Fuzzes the whole game: the bytes are a key script that drives rally headless,
// in this process, up to a bounded virtual time. The first byte picks where the
// run starts: at the main menu or one of the screens it calls, with the
// session as start-up leaves it and the ladder at the level the second byte
// picks, going on to the main menu when the screen returns; or, for one value
// in eleven, at the program's own start, through the intro, the name and the
// greeting, and then the menu item the second byte picks. Then each pair of
// bytes is a delay and a key, and the run is closed a moment after the last
// key. It must end with that close or the credits' end, never with anything
// else.
//
// Most runs skip the start-up because its animations (the intro's eleven
// seconds of fans and rolling ball, the title wipe, the menu's colour fan) are
// drawn in full on the virtual clock whatever the keys, and took nine tenths of
// a short run; the close after the last key spares a run the frames a match or
// the demo would go on drawing until a polling screen gave up on the script.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/private_folder.h"
#include "platform/headless/headless_backend.h"
#include "platform/services/platform.h"
#include "rally/match/match.h"
#include "rally/screens/screens.h"
#include "rally/settings/settings.h"
#include "rally/shell/shell.h"

namespace {

using platform::headless::EventKind;
using platform::headless::ScriptEvent;

constexpr double kLongestRunMs = 60000;
constexpr double kCloseAfterLastKeyMs = 500;
constexpr int kMenuItems = 8;
// Levels -1 (the hidden opponent) to 25 (the final opponent beaten).
constexpr int kLevels = 27;

// The keys a player would press, and then any printable character.
std::string keyFor(std::uint8_t byte) {
    namespace keys = platform::keys;
    static const std::vector<std::string> named = {
        std::string(1, keys::kEnter), std::string(1, keys::kEscape), std::string(1, keys::kBlank),
        std::string(1, keys::kBackspace), keys::extended(keys::kScanUp), keys::extended(keys::kScanDown),
        keys::extended(keys::kScanLeft), keys::extended(keys::kScanRight), "8", "2", "p", "P", ",", "."};
    if (byte < named.size() * 8) return named[byte % named.size()];
    return std::string(1, static_cast<char>(32 + byte % 95));
}

// Past the intro, the name and the greeting to the main menu, then down to
// item `item` and Enter.
std::vector<ScriptEvent> toMenuItem(int item) {
    std::vector<ScriptEvent> events = {{12000, EventKind::text, "Fuzz"},
                                       {12010, EventKind::key, std::string(1, platform::keys::kEnter)},
                                       {12020, EventKind::key, std::string(1, platform::keys::kBlank)}};
    double at = 13600;
    for (int i = 0; i < item; ++i) events.push_back({at += 10, EventKind::key, platform::keys::extended(platform::keys::kScanDown)});
    events.push_back({at + 10, EventKind::key, std::string(1, platform::keys::kEnter)});
    return events;
}

// Where a run starts; null for the program's own start. The champion screen
// comes with the main menu at level 25.
using Screen = void (*)(rally::Game&);
constexpr std::array<Screen, 11> kStarts = {
    rally::onePlayerMatch, rally::twoPlayerMatch, rally::enterPlayer, rally::passwordEntry,
    rally::optionsMenu,    rally::delayScreen,    rally::helpPages,   rally::demoMatch,
    rally::creditsScreen,  rally::runMainMenu,    nullptr,
};

// Runs `screen` with the session and the screen as the main menu leaves them
// when it calls one (the start-up defaults, a player, the ladder's opponent for
// `level`), then the main menu, as after any screen.
[[noreturn]] void runFrom(rally::Game& game, Screen screen, float level) {
    rally::setStartDefaults(game.session);
    game.session.playerName = "Fuzz";
    game.session.level = level;
    rally::lookUpOpponent(game);
    game.io.setGraphicsScreen();
    game.io.setTextColour(4);
    try {
        screen(game);
        rally::runMainMenu(game);
    } catch (const platform::PlatformFailure&) {
        // Past start-up the game reports a failure and ends: the delay file's
        // absence has used up its one trap.
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const Screen start = kStarts[data[0] % kStarts.size()];
    std::vector<ScriptEvent> events;
    if (!start) events = toMenuItem(data[1] % kMenuItems);
    double at = events.empty() ? 0 : events.back().atMs;
    for (std::size_t i = 2; i + 1 < size && at < kLongestRunMs; i += 2) {
        at += data[i] * 20.0;
        events.push_back({at, EventKind::key, keyFor(data[i + 1])});
    }
    events.push_back({at + kCloseAfterLastKeyMs, EventKind::close, ""});
    platform::headless::Settings settings;
    settings.outFolder = fuzzing::privateFolder();
    platform::headless::HeadlessBackend backend(std::move(events), settings);
    platform::Platform io(backend, "RALLY");
    rally::Game game{{}, io};
    try {
        if (start) runFrom(game, start, static_cast<float>(data[1] % kLevels - 1));
        rally::runRally(game);
    } catch (const platform::ProgramEnd& end) {
        if (end.status != 0) __builtin_trap();
        return 0;
    }
    __builtin_trap();  // the game never returns
}
