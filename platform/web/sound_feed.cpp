// The sound stream the page's worklet plays (see sound_feed.h).
#include "platform/web/sound_feed.h"

#include <algorithm>
#include <cmath>

namespace platform::web {

double SoundFeed::toneAsked(double startMs, double frequencyHz) {
    double soundsAtMs = startMs + kToneLeadMs;
    if (!streaming_ && frequencyHz > 0 && unheardFromMs_ < 0) unheardFromMs_ = soundsAtMs;
    return soundsAtMs;
}

std::optional<SoundStretch> SoundFeed::feed(double nowMs, double busyUntilMs, bool running) {
    streaming_ = running;
    if (!streaming_) return std::nullopt;
    double untilMs = std::max(busyUntilMs, nowMs) + kStreamAheadMs;
    // A stream fallen behind (sound just started, a stall) goes on from now, or
    // from a tone that came while the device was starting.
    if (streamMs_ < nowMs - kSoundBlockMs) {
        bool recent = unheardFromMs_ >= nowMs - kLongestLateToneMs;
        streamMs_ = recent ? std::min(unheardFromMs_, nowMs) : nowMs;
    }
    unheardFromMs_ = -1;
    if (streamMs_ >= untilMs) return std::nullopt;
    auto blocks = static_cast<std::size_t>(std::ceil((untilMs - streamMs_) / kSoundBlockMs));
    SoundStretch stretch{streamMs_, blocks * kSoundBlock};
    streamMs_ += static_cast<double>(blocks) * kSoundBlockMs;
    return stretch;
}

}  // namespace platform::web
