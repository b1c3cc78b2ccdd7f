// The tones the page's oscillators play (see sound_feed.h).
#include "platform/web/sound_feed.h"

#include <cmath>

#include "platform/output/synth.h"

namespace platform::web {

double SoundFeed::toneAsked(double startMs, double durationMs, double frequencyHz) {
    const double soundsAtMs = startMs + kToneLeadMs;
    if (!(durationMs > 0) || !std::isfinite(startMs) || !std::isfinite(durationMs)) return soundsAtMs;
    // What no one hears is handed over as silence: it still ends the tone before it.
    const bool audible = frequencyHz > 0 && frequencyHz <= kHighestAudibleHz;
    waiting_.push_back({soundsAtMs, durationMs, audible ? frequencyHz : 0.0});
    queuedUntilMs_ = soundsAtMs + durationMs;
    return soundsAtMs;
}

// The device just started: the first tone that waited for it is played from
// its start, late, if that is recent enough.
double SoundFeed::lagFor(double nowMs) const {
    for (const PlayedTone& tone : waiting_) {
        if (tone.frequencyHz == 0) continue;
        if (tone.atMs < nowMs - kLongestLateToneMs || tone.atMs >= nowMs) return 0;
        return nowMs - tone.atMs;
    }
    return 0;
}

std::vector<PlayedTone> SoundFeed::feed(double nowMs, bool running) {
    const bool started = running && !playing_;
    playing_ = running;
    if (!running) return {};
    if (started) lagMs_ = lagFor(nowMs);
    std::vector<PlayedTone> handed;
    for (PlayedTone tone : waiting_) {
        // Late only as long as a tone would otherwise cut into the one before.
        if (lagMs_ > 0 && tone.atMs >= nowMs && tone.atMs >= handedUntilMs_) lagMs_ = 0;
        tone.atMs += lagMs_;
        // What lies before now is past: only the rest of it sounds.
        if (tone.atMs < nowMs) {
            tone.lengthMs -= nowMs - tone.atMs;
            tone.atMs = nowMs;
        }
        queuedUntilMs_ = tone.atMs + tone.lengthMs;
        if (tone.lengthMs <= 0) continue;
        handed.push_back(tone);
        handedUntilMs_ = queuedUntilMs_;
    }
    waiting_.clear();
    return handed;
}

}  // namespace platform::web
