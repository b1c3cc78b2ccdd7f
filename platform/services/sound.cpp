// The tone queue behind playTone and playTune. A call waits while the sound
// queued ahead of it still lasts two clock ticks or more, then queues its tone
// after everything ahead (or now, when the queue has run dry), so consecutive
// calls are spaced by the earlier tones' lengths while the program runs on.
#include <cmath>

#include "platform/forms/numbers.h"
#include "platform/forms/tune.h"
#include "platform/services/platform.h"

namespace platform {

namespace {

bool validToneFrequency(double hz) { return hz == 0 || (hz >= 37 && hz <= 32767); }
bool validToneTicks(double ticks) { return ticks >= 0 && ticks <= 65535; }

}  // namespace

void Platform::queueSound(double frequencyHz, double durationMs) {
    double now = backend_.nowMs();
    if (soundEndMs_ - now >= 2 * kTickMs) {
        backend_.sleepUntil(soundEndMs_ - 2 * kTickMs);
        now = backend_.nowMs();
    }
    double startMs = std::max(now, soundEndMs_);
    soundEndMs_ = startMs + durationMs;
    if (durationMs > 0) backend_.sound(startMs, durationMs, frequencyHz);
}

void Platform::playTone(double frequency, double ticks) {
    if (!validToneFrequency(frequency) || !validToneTicks(ticks)) throw PlatformFailure(kIllegalFunctionCall);
    queueSound(frequency, ticks * kTickMs);
    backend_.record("tone " + shortestText(frequency) + " " + shortestText(ticks));
}

// Each note is its sounding part and then its silent part, queued one after
// the other; a rest is silence for its whole length.
void Platform::playTune(std::string_view text) {
    std::optional<std::vector<TuneNote>> notes = parseTune(text);
    if (!notes) throw PlatformFailure(kIllegalFunctionCall);
    for (const TuneNote& note : *notes) {
        double silentMs = note.lengthMs - note.soundingMs;
        if (note.soundingMs > 0) {
            queueSound(note.frequencyHz, note.soundingMs);
        } else {
            queueSound(0, silentMs);
            silentMs = 0;
        }
        backend_.record("note " + frequencyText(note.frequencyHz) + " " + shortestText(note.lengthMs / 1000));
        if (silentMs > 0) queueSound(0, silentMs);
    }
}

}  // namespace platform
