// The tone synthesiser (see synth.h).
//
// Level: the square's amplitude is half the peak. The high-pass is the input
// minus a low-passed copy of it, so it can at most double a bounded signal (the
// overshoot after each edge of a low tone); the low-pass stages have positive
// impulse responses of unit gain and add nothing. The peak therefore holds for
// every frequency without a limiter.
#include "platform/output/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

constexpr std::size_t kMaxQueuedTones = 4096;
// Filter states below this are flushed to zero, so that long silences do not
// turn into slow denormal arithmetic.
constexpr double kTiny = 1e-20;

double smoothingFor(double cornerHz, int sampleRate) {
    return 1.0 - std::exp(-2.0 * std::numbers::pi * cornerHz / sampleRate);
}

// The PolyBLEP correction of a unit step at phase 0, for a phase `t` in [0, 1)
// advancing by `dt` per sample.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double flushed(double value) { return std::fabs(value) < kTiny ? 0.0 : value; }

}  // namespace

ToneSynth::ToneSynth(int sampleRate)
    : sampleRate_(sampleRate),
      msPerSample_(1000.0 / sampleRate),
      highestHz_(std::min(kHighestAudibleHz, 0.45 * sampleRate)),
      rampStep_(1.0 / (kSynthRampMs * sampleRate / 1000.0)),
      highPassSmoothing_(smoothingFor(kSynthHighPassHz, sampleRate)),
      lowPassSmoothing_(smoothingFor(kSynthLowPassStageHz, sampleRate)) {}

void ToneSynth::addTone(double startMs, double durationMs, double frequencyHz) {
    if (!(durationMs > 0) || !std::isfinite(startMs) || !std::isfinite(durationMs)) return;
    while (!tones_.empty() && tones_.back().startMs >= startMs) tones_.pop_back();
    if (!tones_.empty()) tones_.back().endMs = std::min(tones_.back().endMs, startMs);
    if (tones_.size() >= kMaxQueuedTones) tones_.pop_front();
    tones_.push_back({startMs, startMs + durationMs, frequencyHz});
}

bool ToneSynth::isQuietAt(double ms) const {
    if (gain_ > 0) return false;
    for (const Tone& tone : tones_) {
        if (tone.startMs > ms) break;
        if (tone.endMs > ms && tone.frequencyHz > 0 && tone.frequencyHz <= highestHz_) return false;
    }
    return true;
}

double ToneSynth::audibleFrequencyAt(double ms) {
    while (!tones_.empty() && tones_.front().endMs <= ms) tones_.pop_front();
    if (tones_.empty() || tones_.front().startMs > ms) return 0;
    double hz = tones_.front().frequencyHz;
    if (!(hz > 0) || hz > highestHz_) return 0;  // also catches NaN
    return hz;
}

double ToneSynth::oscillator() {
    const double dt = frequencyHz_ / sampleRate_;
    double value = phase_ < 0.5 ? 1.0 : -1.0;
    value += polyBlep(phase_, dt);
    value -= polyBlep(std::fmod(phase_ + 0.5, 1.0), dt);
    phase_ += dt;
    if (phase_ >= 1.0) phase_ -= 1.0;
    // Near the top of the range the corrections of the two edges overlap.
    return std::clamp(value, -1.0, 1.0);
}

double ToneSynth::filtered(double x) {
    bassState_ = flushed(bassState_ + highPassSmoothing_ * (x - bassState_));
    const double highPassed = x - bassState_;
    trebleState1_ = flushed(trebleState1_ + lowPassSmoothing_ * (highPassed - trebleState1_));
    trebleState2_ = flushed(trebleState2_ + lowPassSmoothing_ * (trebleState1_ - trebleState2_));
    return trebleState2_;
}

void ToneSynth::render(float* out, std::size_t count, double startMs) {
    for (std::size_t i = 0; i < count; ++i) {
        const double hz = audibleFrequencyAt(startMs + static_cast<double>(i) * msPerSample_);
        if (hz > 0) {
            frequencyHz_ = hz;
            gain_ = std::min(1.0, gain_ + rampStep_);
        } else {
            gain_ = std::max(0.0, gain_ - rampStep_);
        }
        const double x = (gain_ > 0 && frequencyHz_ > 0) ? gain_ * kSynthSquareLevel * oscillator() : 0.0;
        out[i] = static_cast<float>(std::clamp(filtered(x), -kSynthPeak, kSynthPeak));
    }
}

}  // namespace platform
