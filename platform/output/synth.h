// The tone synthesiser behind the window's and the browser's sound: renders the
// game's timed square tones as a PC speaker would sound them, band-limited
// (PolyBLEP edges), gently filtered (about 120 Hz high-pass and 5 kHz low-pass)
// so that it is not harsh on headphones, with the oscillator's phase carried from
// tone to tone and short ramps where sound starts or stops, so that nothing
// clicks. Pure: no device and no clock; the caller says which stretch of time to
// render.
#pragma once

#include <cstddef>
#include <deque>

namespace platform {

inline constexpr int kSynthSampleRate = 48000;
// The loudest sample ever produced: -12 dBFS.
inline constexpr double kSynthPeak = 0.25;
// The square's amplitude before the filters, which can at most double it.
inline constexpr double kSynthSquareLevel = kSynthPeak / 2;
inline constexpr double kSynthHighPassHz = 120.0;
// Two one-pole low-pass stages at this corner give about -3 dB at 5 kHz together.
inline constexpr double kSynthLowPassStageHz = 7770.0;
inline constexpr double kSynthRampMs = 3.0;
// Tones above this are silent.
inline constexpr double kHighestAudibleHz = 20000.0;

class ToneSynth {
public:
    explicit ToneSynth(int sampleRate = kSynthSampleRate);

    // A tone of `frequencyHz` (0 is silence) from `startMs` for `durationMs` on the
    // caller's time line. Tones come in time order; one that starts before the
    // previous one has ended cuts that one short.
    void addTone(double startMs, double durationMs, double frequencyHz);

    // Renders `count` samples in [-kSynthPeak, kSynthPeak], the first at `startMs`
    // and then one every 1 / sample rate. Successive calls continue the same
    // waveform; tones that have ended before `startMs` are forgotten.
    void render(float* out, std::size_t count, double startMs);

    // Nothing sounds at `ms`: no tone is on and the last one's ramp has ended.
    // The stream may then be moved on the time line without cutting a tone.
    bool isQuietAt(double ms) const;

    std::size_t queuedTones() const { return tones_.size(); }
    int sampleRate() const { return sampleRate_; }

private:
    struct Tone {
        double startMs, endMs, frequencyHz;
    };

    double audibleFrequencyAt(double ms);
    double oscillator();
    double filtered(double x);

    int sampleRate_;
    double msPerSample_;
    double highestHz_;
    double rampStep_;
    double highPassSmoothing_;
    double lowPassSmoothing_;

    std::deque<Tone> tones_;
    double frequencyHz_ = 0;  // of the oscillator, kept while ramping down
    double phase_ = 0;        // 0 to 1, carried across tone changes
    double gain_ = 0;         // the start/stop ramp
    double bassState_ = 0;    // the high-pass filter's low-passed input
    double trebleState1_ = 0;
    double trebleState2_ = 0;
};

}  // namespace platform
