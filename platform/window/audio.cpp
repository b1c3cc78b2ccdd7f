// The window's sound device (see audio.h).
#include "platform/window/audio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/window/alsa_quiet.h"

namespace platform {

namespace {

constexpr double kResyncMs = 50.0;
constexpr double kDriftAllowedMs = 20.0;
constexpr double kPullPerBuffer = 0.05;

}  // namespace

// Small errors are left alone, middling ones are drawn in gently and large ones are jumped. With
// the stream at 1000 ms, a program clock at 1010 changes nothing, 1030 gives 1001.5 and 1060 gives
// 1060. In silence a jump can't be heard, so any error is then put right at once.
double nextStreamMs(double streamMs, double programMs, bool started, bool quiet) {
    const double error = programMs - streamMs;
    if (!started || quiet || std::fabs(error) > kResyncMs) return programMs;
    if (std::fabs(error) > kDriftAllowedMs) return streamMs + error * kPullPerBuffer;
    return streamMs;
}

AudioOutput::AudioOutput(const MonotonicClock& clock) : clock_(clock), synth_(kSynthSampleRate) {
    // This has to come before open(), which is where SDL loads its sound driver and looks for a
    // card.
    silenceAlsaMessages();
    open();
    if (device_ == 0) std::fprintf(stderr, "no sound device: playing without sound\n");
}

void AudioOutput::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    subsystemStarted_ = true;
    SDL_AudioSpec wanted{};
    wanted.freq = kSynthSampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = kAudioBufferFrames;
    wanted.callback = &AudioOutput::fillCallback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts for the device, and a recording made with
    // the disk driver is this exact format.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) return;
    // SDL opens a device paused; from here on the callback may run on SDL's own thread.
    SDL_PauseAudioDevice(device_, 0);
}

AudioOutput::~AudioOutput() {
    // Closing comes first, because it ends the callbacks, which use the members that are destroyed
    // after this body.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::addTone(double startMs, double durationMs, double frequencyHz) {
    if (device_ == 0) return;
    // The callback renders from the same synthesiser on the audio thread.
    std::lock_guard lock(mutex_);
    synth_.addTone(startMs + kAudioLeadMs, durationMs, frequencyHz);
}

void AudioOutput::standStill() {
    if (device_ != 0) SDL_PauseAudioDevice(device_, 1);
}

void AudioOutput::goOn() {
    if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
}

void SDLCALL AudioOutput::fillCallback(void* self, Uint8* stream, int length) {
    static_cast<AudioOutput*>(self)->fill(reinterpret_cast<std::int16_t*>(stream),
                                          static_cast<std::size_t>(length) / sizeof(std::int16_t));
}

void AudioOutput::fill(std::int16_t* out, std::size_t frames) {
    std::lock_guard lock(mutex_);
    // Here streamMs_ is the point where the last buffer ended, and the choice between going on and
    // jumping is made once per buffer.
    streamMs_ = nextStreamMs(streamMs_, clock_.nowMs(), streamStarted_, synth_.isQuietAt(streamMs_));
    streamStarted_ = true;
    mix_.resize(frames);
    synth_.render(mix_.data(), frames, streamMs_);
    // At 48 kHz, a buffer of 480 frames moves the stream on by 10 ms.
    streamMs_ += static_cast<double>(frames) * 1000.0 / kSynthSampleRate;
    const float level = level_.load();
    // Clamping before the conversion keeps overlapping loud tones from leaving the 16-bit range.
    for (std::size_t i = 0; i < frames; ++i)
        out[i] = static_cast<std::int16_t>(std::lround(std::clamp(mix_[i] * level, -1.0f, 1.0f) * 32767.0f));
}

}  // namespace platform
