// The window's sound device: plays the tone synthesiser through SDL audio, 48 kHz
// mono 16-bit, with a small device buffer. Tones are placed on the program clock
// plus a fixed lead of one buffer and a little, so that a tone asked for now is
// already known when its samples are made; the stream position follows the
// program clock, so tone timing does not depend on the device. Without a device
// the object stays closed and every tone is dropped: the run is silent, and its
// timing, which the platform keeps on the program clock, is the same.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/output/synth.h"
#include "platform/window/clock.h"
#include "platform/window/stream_clock.h"

namespace platform {

inline constexpr int kAudioBufferFrames = 480;  // 10 ms: a whole number of ms
inline constexpr double kAudioLeadMs = 12.0;


class AudioOutput {
public:
    explicit AudioOutput(const MonotonicClock& clock);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    bool isOpen() const { return device_ != 0; }
    void addTone(double startMs, double durationMs, double frequencyHz);
    // The device stops with the program clock and goes on with it, so that the
    // stream stays where it was on the clock and no tone is cut or lengthened.
    void standStill();
    void goOn();
    // How loud, from 0 (silent) to 1 (the synthesiser's own level). The tones
    // run on the same at every level.
    void setLevel(double level) { level_ = static_cast<float>(level); }

private:
    void open();
    static void SDLCALL fillCallback(void* self, Uint8* stream, int length);
    void fill(std::int16_t* out, std::size_t frames);

    const MonotonicClock& clock_;
    std::mutex mutex_;
    ToneSynth synth_;
    std::vector<float> mix_;
    std::atomic<float> level_{1.0f};
    double streamMs_ = 0;  // program time of the next sample made
    bool streamStarted_ = false;
    bool subsystemStarted_ = false;
    SDL_AudioDeviceID device_ = 0;
};

}  // namespace platform
