// The sound stream the page's worklet plays: the samples are made in blocks and
// handed over ahead of the clock, and every tone sounds a fixed lead after the
// program asks for it, later than any sample already handed over, so that it is
// always heard whole and on time. Pure: it says which stretch to make and send;
// the caller renders it and hands it over.
#pragma once

#include <cstddef>
#include <optional>

#include "platform/output/synth.h"

namespace platform::web {

// Samples are made in blocks of this length.
inline constexpr double kSoundBlockMs = 10.0;
inline constexpr std::size_t kSoundBlock = kSynthSampleRate / 100;
// The samples handed over run this far ahead of the clock, or of the end of a
// sleep (no tone can be asked for while the program sleeps), so that the
// worklet never runs dry between two of the program's calls.
inline constexpr double kStreamAheadMs = 20.0;
// Every tone sounds this long after the program asks for it.
inline constexpr double kToneLeadMs = 30.0;
static_assert(kStreamAheadMs + kSoundBlockMs <= kToneLeadMs);
// A tone that came while the sound device was starting is played late by up to
// this much; later than that, only what is left of it sounds.
inline constexpr double kLongestLateToneMs = 250.0;

// Samples to make and send: `samples` of them, the first at `atMs`.
struct SoundStretch {
    double atMs = 0;
    std::size_t samples = 0;
};

class SoundFeed {
public:
    // The program asks for a tone from `startMs`: when it sounds.
    double toneAsked(double startMs, double frequencyHz);

    // What to send at `nowMs` so that the stream reaches kStreamAheadMs past
    // `busyUntilMs` (or past now, if later); `running`: whether the page's
    // sound device plays. Nothing when it does not, or when the stream already
    // reaches that far.
    std::optional<SoundStretch> feed(double nowMs, double busyUntilMs, bool running);

    // The page may pause the sound device while the program waits for a key
    // with nothing queued (a running one costs the browser processor time); it
    // runs while the program is busy, so that a match's tones find it running.
    static bool deviceNeeded(bool tonesQueued, bool waitingForKey) { return tonesQueued || !waitingForKey; }

private:
    double streamMs_ = -1e300;  // where the next sample handed over begins
    bool streaming_ = false;    // whether the device played at the last feed
    double unheardFromMs_ = -1;  // the first tone asked for while it did not, if any
};

}  // namespace platform::web
