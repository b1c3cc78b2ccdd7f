// The host's settings kept in the site's storage (see web_settings.h). The
// page keeps the mute and the display mode itself; the text is stored as the
// desktop's file holds it, and reaches the program as its UTF-8 bytes.
#include "platform/web/web_settings.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host_settings/host_settings.h"

// clang-format off
// The text stored under `key` as its length (4 bytes) and its UTF-8 bytes, in
// memory the caller frees; 0 when there is none.
EM_JS(std::uint8_t*, web_stored_text, (const char* key), {
    const bytes = Module.web.storedText(UTF8ToString(key));
    if (bytes === null) return 0;
    const buffer = _malloc(bytes.length + 4);
    HEAPU32[buffer >> 2] = bytes.length;
    HEAPU8.set(bytes, buffer + 4);
    return buffer;
});
EM_JS(bool, web_store_text, (const char* key, const char* text, int length), {
    return Module.web.storeText(UTF8ToString(key), HEAPU8.slice(text, text + length));
});
// The text under `key` copied, as it is, to a key of its own that says it was
// kept aside: that key, in memory the caller frees; 0 when storage refuses.
EM_JS(char*, web_keep_stored_aside, (const char* key), {
    const aside = Module.web.keepStoredAside(UTF8ToString(key));
    if (aside === null) return 0;
    const size = lengthBytesUTF8(aside) + 1;
    const buffer = _malloc(size);
    stringToUTF8(aside, buffer, size);
    return buffer;
});
EM_JS(void, web_settings_note, (const char* text), { Module.web.showNote(UTF8ToString(text)); });
// The host's settings that the page itself keeps: the mute, the volume and
// the display mode, put as stored with whether notices show, and read back
// with fullscreen as the player leaves them (1 fullscreen, 2 muted, the
// volume from the ninth bit up; the mode's name into `display`).
EM_JS(void, web_apply_settings, (bool muted, const char* display, int volume, bool notices), {
    Module.web.applySettings(muted, UTF8ToString(display), volume, notices);
});
EM_JS(int, web_page_settings, (char* display, int size), {
    const settings = Module.web.pageSettings();
    stringToUTF8(settings.display, display, size);
    return (settings.fullscreen ? 1 : 0) | (settings.muted ? 2 : 0) | (settings.volume << 8);
});
// clang-format on

namespace platform::web {

namespace {

// The page's settings are looked at this often: a player's change is saved a
// moment later, and a pacing loop's many waits cost no more for it.
constexpr double kPageSettingsLookMs = 100.0;
// Where the stored text says it lives.
constexpr const char* kPlace = "this browser's storage for the page";

class StoredSettings : public KeptSettings {
public:
    StoredSettings(const std::string& key, const ProgramInfo& program)
        : key_(key), programName_(program.name), home_{.program = program.title, .place = kPlace, .browser = true} {
        if (std::uint8_t* stored = web_stored_text(key.c_str())) {
            std::uint32_t length = 0;
            std::memcpy(&length, stored, sizeof length);
            const std::string text(reinterpret_cast<const char*>(stored) + sizeof length, length);
            std::free(stored);
            HostSettingsRead read = readHostSettings(text, key, home_);
            for (const std::string& problem : read.problems)
                std::fprintf(stderr, "%s: %s\n", programName_.c_str(), problem.c_str());
            settings_ = read.run();
            found_ = read.found;
        }
        settings_.inForce.fullscreen = false;
        web_apply_settings(settings_.inForce.muted, std::string(displayModeName(settings_.inForce.display)).c_str(),
                           settings_.inForce.volumePercent, settings_.inForce.notices);
    }

    // The page mutes, as its button and Ctrl+F10 do; the level is the volume's.
    double level() const override { return settings_.inForce.volumePercent / 100.0; }

    // The player changes these on the page, never through the program: each
    // change found is saved as it would be in the window.
    void look(double nowMs) override {
        if (nowMs - lookedAtMs_ < kPageSettingsLookMs) return;
        lookedAtMs_ = nowMs;
        char display[16] = "";
        const int state = web_page_settings(display, sizeof display);
        HostSettings& now = settings_.inForce;
        bool changed = false;
        const auto take = [&](HostSetting which, auto& setting, auto value) {
            if (setting == value) return;
            setting = value;
            settings_.keep(which);
            changed = true;
        };
        take(HostSetting::fullscreen, now.fullscreen, (state & 1) != 0);
        take(HostSetting::mute, now.muted, (state & 2) != 0);
        take(HostSetting::volume, now.volumePercent, std::clamp(state >> 8, 0, 100));
        if (auto mode = displayModeNamed(display)) take(HostSetting::display, now.display, *mode);
        if (!changed || !keepStoredTextAside()) return;
        const std::string text = hostSettingsText(settings_, home_);
        if (!web_store_text(key_.c_str(), text.data(), static_cast<int>(text.size())))
            std::fprintf(stderr, "%s: settings not saved in the site's storage (%s)\n", programName_.c_str(),
                         key_.c_str());
    }

private:
    // Stored settings that were not read whole are copied aside, as they
    // are, before the first save writes over them; false when that cannot be
    // done, and nothing is saved.
    bool keepStoredTextAside() {
        if (found_ != FileFound::notWhole) return true;
        char* aside = web_keep_stored_aside(key_.c_str());
        if (!aside) {
            std::fprintf(stderr, "%s: settings not saved in the site's storage: %s was not read whole and could "
                         "not be kept aside\n", programName_.c_str(), key_.c_str());
            return false;
        }
        tellSettingsKeptAside(aside);
        std::free(aside);
        found_ = FileFound::whole;
        return true;
    }

    // The one place that tells the player where the stored text went: a line
    // on standard error, and the page's line under the picture.
    void tellSettingsKeptAside(const std::string& aside) {
        std::fprintf(stderr, "%s: the stored settings were not read whole: kept aside, unchanged, as %s\n",
                     programName_.c_str(), aside.c_str());
        web_settings_note(("settings kept aside: " + aside).c_str());
    }

    const std::string key_;
    const std::string programName_;
    const SettingsHome home_;  // the page's: only what applies in a browser
    RunSettings settings_;
    FileFound found_ = FileFound::whole;
    double lookedAtMs_ = -kPageSettingsLookMs;
};

}  // namespace

std::unique_ptr<KeptSettings> storedHostSettings(const std::string& key, const ProgramInfo& program) {
    return std::make_unique<StoredSettings>(key, program);
}

}  // namespace platform::web
