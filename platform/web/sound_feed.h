// The tones the page's oscillators play: every tone sounds a fixed lead after
// the program asks for it, and is handed to the page at once, to be started on
// the audio device's clock at that time; a tone asked for while the device does
// not play waits for it. Pure: it says what to hand over, and when each tone
// sounds; the caller hands it over.
#pragma once

#include <vector>

namespace platform::web {

// Every tone sounds this long after the program asks for it: the page reads
// the audio clock late by up to one of the device's buffers, and a tone must
// still lie ahead of what the device has played when it is handed over.
inline constexpr double kToneLeadMs = 30.0;
// A tone that came while the sound device was starting is played late by up to
// this much; later than that, only what is left of it sounds.
inline constexpr double kLongestLateToneMs = 250.0;

// A tone as the page plays it, on the program's clock. 0 Hz is silence. Each
// one ends the one handed over before it, if that one still sounds then.
struct PlayedTone {
    double atMs = 0;
    double lengthMs = 0;
    double frequencyHz = 0;
};

class SoundFeed {
public:
    // The program asks for a tone from `startMs`: when it sounds, unless the
    // device starts late for it.
    double toneAsked(double startMs, double durationMs, double frequencyHz);

    // The tones to hand over at `nowMs`; `running`: whether the page's sound
    // device plays. Nothing while it does not: the tones wait for it.
    std::vector<PlayedTone> feed(double nowMs, bool running);

    // Some tone asked for has not ended by `nowMs`, handed over or not.
    bool tonesQueued(double nowMs) const { return queuedUntilMs_ > nowMs; }
    // Tones wait for the device to play.
    bool tonesWaiting() const { return !waiting_.empty(); }

    // The page may pause the sound device while the program waits for a key
    // with nothing queued (a running one costs the browser processor time); it
    // runs while the program is busy, so that a match's tones find it running.
    static bool deviceNeeded(bool tonesQueued, bool waitingForKey) { return tonesQueued || !waitingForKey; }

private:
    double lagFor(double nowMs) const;

    std::vector<PlayedTone> waiting_;  // asked for, not handed over yet
    bool playing_ = false;             // whether the device played at the last feed
    double lagMs_ = 0;                 // how late the tones sound, since the device started late for one
    double handedUntilMs_ = -1e300;    // where the last tone handed over ends
    double queuedUntilMs_ = -1e300;    // where the last tone asked for ends
};

}  // namespace platform::web
