// Fuzzes the whole game: the bytes are a key script that drives rally headless,
// in this process, up to a bounded virtual time. The first byte picks the main
// menu's item to start from, so that every screen the menu reaches gets its
// share; then each pair of bytes is a delay and a key. The run must end with
// the script running out or the credits' end, never with anything else.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/private_folder.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "rally/shell/shell.h"

namespace {

using platform::headless::EventKind;
using platform::headless::ScriptEvent;

constexpr double kLongestRunMs = 180000;
constexpr int kMenuItems = 8;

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::vector<ScriptEvent> events = toMenuItem(data[0] % kMenuItems);
    double at = events.back().atMs;
    for (std::size_t i = 1; i + 1 < size && at < kLongestRunMs; i += 2) {
        at += data[i] * 20.0;
        events.push_back({at, EventKind::key, keyFor(data[i + 1])});
    }
    platform::headless::Settings settings;
    settings.outFolder = fuzzing::privateFolder();
    platform::headless::HeadlessBackend backend(std::move(events), settings);
    platform::Platform io(backend, "RALLY");
    rally::Game game{{}, io};
    try {
        rally::runRally(game);
    } catch (const platform::ProgramEnd& end) {
        if (end.status != 0 && end.status != 3) __builtin_trap();
        return 0;
    }
    __builtin_trap();  // the game never returns
}
