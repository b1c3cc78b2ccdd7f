// Fuzzes the reader of the host's settings file and what a save writes back:
// any text reads without a crash, and a file read whole, written again with
// what it held that was not taken (and again after each setting is changed,
// and as the browser's copy), reads back whole to the same settings and the
// same untaken entries.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_settings/host_settings.h"

namespace {

// The entries by key: a save puts a refused value in its key's place, so the
// order may change.
std::vector<platform::UntakenSetting> byKey(std::vector<platform::UntakenSetting> entries) {
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    return entries;
}

void mustReadBack(const platform::RunSettings& run, const platform::SettingsHome& home = {}) {
    const std::string text = platform::hostSettingsText(run, home);
    const platform::HostSettingsRead again = platform::readHostSettings(text, "settings.toml", home);
    if (again.found != platform::FileFound::whole) __builtin_trap();
    if (!(again.settings == run.file)) __builtin_trap();
    if (byKey(again.untaken) != byKey(run.untaken)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const platform::HostSettingsRead read = platform::readHostSettings(text, "settings.toml");
    if (read.found != platform::FileFound::whole) {
        if (read.problems.empty()) __builtin_trap();  // a file ignored is always said
        return 0;
    }
    platform::RunSettings run = read.run();
    mustReadBack(run);
    // The browser's copy: what it does not use is kept as found.
    const platform::SettingsHome page{.program = "Tabletop", .place = "storage", .browser = true};
    const platform::HostSettingsRead stored = platform::readHostSettings(text, "settings.toml", page);
    if (stored.found == platform::FileFound::whole) mustReadBack(stored.run(), page);
    // The player changes each setting in turn: a refused value gives way to
    // the one in force, and the rest is still written back as it was.
    run.inForce.volumePercent = 55;
    run.inForce.muted = !run.inForce.muted;
    run.inForce.fullscreen = !run.inForce.fullscreen;
    run.inForce.display = platform::nextDisplayMode(run.inForce.display);
    run.inForce.pauseWhenAway = !run.inForce.pauseWhenAway;
    run.inForce.windowWidth = 640;
    run.inForce.windowHeight = 480;
    for (const platform::HostSettingKey& key : platform::hostSettingKeys()) {
        run.keep(key.which);
        mustReadBack(run);
    }
    return 0;
}
