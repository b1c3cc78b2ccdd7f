// The browser backend (see web.h): the glue between the platform and the page.
// The C++ side keeps the screen, the keys and when each tone sounds, and its
// pure parts (page_keys, page_picture, sound_feed, key_events) say what to hand
// over; the page (page/host.js, as Module.web) keeps the clock, the canvas, the
// event queue, the oscillators that play the tones and the storage. Every call that may wait
// hands the page what changed, so the picture, the sound and the stored file
// keep flowing however the program spends its time. Stored text reaches the
// program as its UTF-8 bytes, as a file on the desktop would.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/input/key_table.h"
#include "platform/output/picture.h"
#include "platform/output/synth.h"
#include "platform/pacing/wait_policy.h"
#include "platform/system/run_to_end.h"
#include "platform/web/key_events.h"
#include "platform/web/page_input.h"
#include "platform/web/page_keys.h"
#include "platform/web/page_pacing.h"
#include "platform/web/page_picture.h"
#include "platform/web/sound_feed.h"
#include "platform/web/web.h"
#include "platform/web/web_settings.h"

// clang-format off
EM_JS(double, web_now, (), { return Module.web.now(); });
EM_ASYNC_JS(void, web_sleep_until, (double wakeMs), { await Module.web.sleepUntil(wakeMs); });
EM_ASYNC_JS(void, web_idle, (double longestMs), { await Module.web.idle(longestMs); });
EM_JS(char*, web_take_keys, (), {
    const text = Module.web.takeKeys();
    const size = lengthBytesUTF8(text) + 1;
    const buffer = _malloc(size);
    stringToUTF8(text, buffer, size);
    return buffer;
});
EM_JS(void, web_screen_changed, (const std::uint8_t* pixels, const void* cells), {
    Module.web.screenChanged(HEAPU8, pixels, cells);
});
EM_JS(void, web_show_picture, (const std::uint8_t* rgba, const std::uint8_t* indices, int width, int height,
                               int paletteSize, const std::uint8_t* palette, const int* areas, int areaCount), {
    const count = width * height;
    Module.web.showPicture(HEAPU8.subarray(rgba, rgba + count * 4), HEAPU8.subarray(indices, indices + count),
                           width, height, paletteSize, HEAPU8.subarray(palette, palette + 768),
                           HEAP32.subarray(areas >> 2, (areas >> 2) + areaCount * 4));
});
EM_JS(bool, web_sound_running, (), { return Module.web.soundRunning(); });
EM_JS(void, web_sound_needed, (bool needed), { Module.web.soundNeeded(needed); });
EM_JS(void, web_sound_shape, (double highPassHz, double lowPassStageHz, double rampMs), {
    Module.web.soundShape(highPassHz, lowPassStageHz, rampMs);
});
EM_JS(void, web_tone_play, (double atMs, double lengthMs, double frequencyHz, double amplitude), {
    Module.web.tonePlay(atMs, lengthMs, frequencyHz, amplitude);
});
EM_JS(void, web_tone_asked, (double startMs, double durationMs, double frequencyHz), {
    Module.web.toneAsked(startMs, durationMs, frequencyHz);
});
EM_JS(double, web_seconds_since_midnight, (), {
    const d = new Date();
    return d.getHours() * 3600 + d.getMinutes() * 60 + d.getSeconds() + d.getMilliseconds() / 1000;
});
EM_JS(void, web_set_game_keys, (const char* names), { Module.web.setGameKeys(UTF8ToString(names)); });
EM_JS(void, web_keep_file, (const char* folder, const char* name), {
    Module.web.keepFile(UTF8ToString(folder), UTF8ToString(name));
});
EM_JS(void, web_keep_files, (), { Module.web.keepFiles(); });
EM_JS(void, web_show_note, (const char* text), { Module.web.showNote(UTF8ToString(text)); });
EM_JS(void, web_ended, (int status), { Module.web.ended(status); });
EM_JS(void, web_input_wanted, (const char* kind), { Module.web.inputWanted(UTF8ToString(kind)); });
// clang-format on

namespace platform::web {

namespace {

// idle() returns after this long without a key event while a key is held, so
// that its repeat keeps going; while tones wait for the sound device, often
// enough to hand them over soon after it starts; else rarely, since every
// wake-up costs the browser a little.
constexpr double kHeldKeyIdleMs = 10.0;
constexpr double kSoundIdleMs = 10.0;
constexpr double kQuietIdleMs = 250.0;
// Work that neither sleeps nor waits for a key lets the page in this often.
constexpr double kLongestBusyMs = 16.0;

class WebBackend;
WebBackend* current = nullptr;

std::string gameKeyNames() {
    std::string names;
    for (const TableKey& key : keyTable()) names += std::string(key.name) + " ";
    return names;
}

class WebBackend : public Backend {
public:
    // The program's data file is put in its folder before the program starts,
    // and kept in the site's storage under the program's settings folder.
    WebBackend(const ProgramInfo& info, const WebOptions& options) : programName_(info.name) {
        current = this;
        web_set_game_keys(gameKeyNames().c_str());
        // The page's oscillators sound as the desktop's synthesiser does.
        web_sound_shape(kSynthHighPassHz, kSynthLowPassStageHz, kSynthRampMs);
        if (!info.dataFile.empty())
            web_keep_file(std::string(info.settingsFolder).c_str(), std::string(info.dataFile).c_str());
        if (options.hostSettings) {
            settings_ = options.hostSettings(std::string(info.settingsFolder) + ":settings.toml", info);
            level_ = settings_->level();
        }
    }
    ~WebBackend() override { current = nullptr; }

    void attach(const Screen& screen) override { screen_ = &screen; }
    double nowMs() override { return web_now(); }

    // The page's timers wake late by a varying amount, by whole milliseconds
    // and more, and a short sleep wakes later still (page_pacing.h); the
    // pacing loops that follow make that up (pacing_schedule.h).
    void sleepUntil(double deadlineMs) override {
        waitingForKey_ = false;
        serve();
        const PageWait wait = pacing_.sleep(web_now(), deadlineMs, sound_.tonesWaiting());
        if (wait.letIn) {
            do {
                web_sleep_until(wait.untilMs);
                serve();
            } while (web_now() < wait.untilMs);
            pacing_.letIn(web_now());
        }
        waits_.waited(web_now());
    }
    double lateWakeAllowanceMs() const override { return kPageLateWakeMs; }

    // A key loop spinning naps until a key comes; any other run of polls still
    // lets the page in now and then, or no key event could ever arrive.
    void polled() override {
        serve();
        double now = web_now();
        bool spinning = waits_.spinning(now);
        bool busy = waits_.overdue(now);
        if (spinning) {
            waitingForKey_ = true;
            web_idle(idleMs());
        } else if (busy) {
            web_sleep_until(now);
        }
        if (spinning || busy) pacing_.letIn(web_now());
        waits_.polled(web_now(), spinning || busy);
    }

    void idle() override {
        waitingForKey_ = true;
        serve();
        web_idle(idleMs());
        pacing_.letIn(web_now());
        waits_.waited(web_now());
        serve();
    }

    std::vector<KeyEvent> takeKeyEvents() override {
        char* text = web_take_keys();
        feedPageKeys(text, keys_);
        std::free(text);
        return keys_.takeEvents();
    }

    void sound(double startMs, double durationMs, double frequencyHz) override {
        double soundsAtMs = sound_.toneAsked(startMs, durationMs, frequencyHz);
        web_tone_asked(soundsAtMs, durationMs, frequencyHz);
        playTones();
    }

    double secondsSinceMidnight() override { return web_seconds_since_midnight(); }

    // A phone shows its keyboard only for a text field with the focus, which
    // the page gives one while a typed answer is wanted.
    void inputWanted(const InputWanted& wanted) override { web_input_wanted(pageAnswerKind(wanted)); }

    // In the page's line under the picture, never in the picture.
    void notify(const std::string& text) override { web_show_note(text.c_str()); }

    void finish(int status) override {
        serve();
        web_keep_files();
        (void)status;
    }

    // The page's animation frame asks for the picture.
    void drawFrame() {
        if (!screen_) return;
        const auto& palette = vgaPalette();
        std::vector<Area> areas = picture_.show(screenPicture(*screen_), palette);
        if (areas.empty()) return;
        pictureShown_ = true;
        const IndexedPicture& shown = picture_.picture();
        static_assert(sizeof(Area) == 4 * sizeof(int));  // the page reads them as x, y, width, height
        web_show_picture(picture_.rgba().data(), shown.indices.data(), shown.width, shown.height, shown.paletteSize,
                         &palette[0].r, &areas[0].x, static_cast<int>(areas.size()));
    }

private:
    double idleMs() const {
        if (keys_.anyHeld()) return kHeldKeyIdleMs;
        return sound_.tonesWaiting() ? kSoundIdleMs : kQuietIdleMs;
    }

    // Hands the page whatever has changed since the last call.
    void serve() {
        if (screen_ && screen_->version != shownVersion_) {
            shownVersion_ = screen_->version;
            web_screen_changed(screen_->pixels.data(), screen_->cells.data());
            // The first picture goes up at once: on a slow phone the page's
            // next animation frame can be 50 ms away while it starts.
            if (!pictureShown_) drawFrame();
        }
        playTones();
        web_keep_files();
        if (settings_) {
            settings_->look(web_now());
            level_ = settings_->level();  // the page's volume keys move it
        }
    }

    void playTones() {
        bool needed = SoundFeed::deviceNeeded(sound_.tonesQueued(web_now()), waitingForKey_);
        if (needed != soundNeeded_) web_sound_needed(needed);
        soundNeeded_ = needed;
        // The tones run on the same at every level, heard or not.
        const double amplitude = kSynthSquareLevel * level_;
        for (const PlayedTone& tone : sound_.feed(web_now(), web_sound_running()))
            web_tone_play(tone.atMs, tone.lengthMs, tone.frequencyHz, amplitude);
    }

    const Screen* screen_ = nullptr;
    std::uint64_t shownVersion_ = ~std::uint64_t{0};
    bool pictureShown_ = false;
    KeyEventTranslator keys_;
    SoundFeed sound_;
    bool soundNeeded_ = false;
    bool waitingForKey_ = false;
    WaitPolicy waits_{kLongestBusyMs};
    PagePacing pacing_;
    PagePicture picture_;
    const std::string programName_;
    std::unique_ptr<KeptSettings> settings_;  // the host's settings, where the program keeps them
    double level_ = 1.0;                      // of the sound, from the settings
};

}  // namespace

// As the native programs run, but for the end: whatever ended the program, out
// of memory included, the page is told, since nothing else would show it.
int runInBrowser(const ProgramInfo& info, const std::function<void(Platform&)>& program,
                 const WebOptions& options) {
    const std::string name(info.name);
    WebBackend backend(info, options);
    Platform io(backend, std::string(info.module));
    int status = 1;
    try {
        status = runToEnd(name.c_str(), backend, [&] { program(io); });
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "%s: out of memory\n", name.c_str());
    }
    web_ended(status);
    return status;
}

}  // namespace platform::web

extern "C" EMSCRIPTEN_KEEPALIVE void web_draw_frame() {
    if (platform::web::current) platform::web::current->drawFrame();
}
