// The tone synthesiser, rendered offline: pitch, level, smooth changes, ramps,
// silence and timing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/output/synth.h"

namespace {

using platform::ToneSynth;

// Schedules tones on a synthesiser, renders them to a buffer and measures the samples. Times are
// in milliseconds and are turned into sample positions by rounding to the nearest. Most tests
// render from time 0, cut out a stretch and take its peak, its largest step or its pitch. The
// synthesiser carries its state from one rendering to the next, so consecutive pieces have to be
// rendered in time order.
constexpr double kRate = platform::kSynthSampleRate;
constexpr double kMsPerSample = 1000.0 / kRate;

// Renders the span from fromMs up to but not including toMs, and moves the synthesiser's state on
// as it does so.
std::vector<float> render(ToneSynth& synth, double fromMs, double toMs) {
    std::vector<float> out(static_cast<std::size_t>(std::lround((toMs - fromMs) / kMsPerSample)));
    synth.render(out.data(), out.size(), fromMs);
    return out;
}

std::size_t at(double ms) { return static_cast<std::size_t>(std::lround(ms / kMsPerSample)); }

// Samples [fromMs, toMs) of a rendering that started at 0 ms.
std::vector<float> slice(const std::vector<float>& samples, double fromMs, double toMs) {
    return {samples.begin() + static_cast<std::ptrdiff_t>(at(fromMs)),
            samples.begin() + static_cast<std::ptrdiff_t>(at(toMs))};
}

// The largest distance from zero on either side; an empty stretch gives 0.
double peak(const std::vector<float>& samples) {
    double p = 0;
    for (float s : samples) p = std::max(p, static_cast<double>(std::fabs(s)));
    return p;
}

// The largest difference between neighbouring samples, which is how a click would show. Fewer than
// two samples give 0.
double largestStep(const std::vector<float>& samples) {
    double step = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
        step = std::max(step, static_cast<double>(std::fabs(samples[i] - samples[i - 1])));
    return step;
}

double frequencyFromZeroCrossings(const std::vector<float>& samples) {
    // Timed from the first crossing to the last, so a part period at either end
    // does not count.
    std::vector<double> crossings;
    for (std::size_t i = 1; i < samples.size(); ++i)
        if ((samples[i - 1] < 0) != (samples[i] < 0)) crossings.push_back(static_cast<double>(i));
    // Three crossings are the fewest that span a full period; with less the pitch is reported as
    // 0.
    if (crossings.size() < 3) return 0;
    const double seconds = (crossings.back() - crossings.front()) / kRate;
    // Two crossings bound half a period, so n crossings span (n - 1) / 2 periods.
    return (static_cast<double>(crossings.size()) - 1) / 2 / seconds;
}

TEST(Synth, PitchFromZeroCrossingsIsWithinOnePercent) {
    for (double hz : {110.0, 440.0, 1000.0, 2500.0, 4000.0}) {
        ToneSynth synth;
        synth.addTone(0, 1000, hz);
        const auto samples = render(synth, 0, 1000);
        // The first and last 100 ms are left out so that the fade-in does not disturb the count.
        EXPECT_NEAR(frequencyFromZeroCrossings(slice(samples, 100, 900)), hz, hz * 0.01) << hz << " Hz";
    }
}

TEST(Synth, PeakStaysAtOrBelowMinusTwelveDecibels) {
    // This is about 0.251 of full scale.
    const double limit = std::pow(10.0, -12.0 / 20.0);
    for (double hz : {37.0, 60.0, 120.0, 440.0, 3000.0, 9000.0, 15000.0, 19900.0}) {
        ToneSynth synth;
        synth.addTone(0, 500, hz);
        // Runs 100 ms past the tone's end, so the fade-out is held to the limit as well.
        const auto samples = render(synth, 0, 600);
        const double loudest = peak(samples);
        EXPECT_LE(loudest, limit) << hz << " Hz";
        if (hz <= 5000) {  // above, the low-pass softens it by design
            EXPECT_GT(loudest, limit / 3) << hz << " Hz is hardly audible";
        }
    }
}

TEST(Synth, ToneChangeJumpsNoMoreThanTheTonesOwnEdges) {
    // Changes at odd places in the period, to low and high tones.
    struct Change {
        double fromHz, toHz, atMs;
    };
    for (const Change& c : {Change{440, 660, 100.3}, Change{660, 220, 97.1}, Change{1000, 3000, 50.05},
                            Change{2000, 150, 80.77}}) {
        ToneSynth synth;
        synth.addTone(0, c.atMs, c.fromHz);
        synth.addTone(c.atMs, 400 - c.atMs, c.toHz);
        const auto samples = render(synth, 0, 400);
        // The tones have steep edges of their own, so the step at the change is judged against
        // those. Both stretches keep at least 5 ms away from the change, and the steeper of the
        // two tones sets the measure.
        const double ownEdges = std::max(largestStep(slice(samples, c.atMs - 40, c.atMs - 5)),
                                         largestStep(slice(samples, c.atMs + 50, c.atMs + 100)));
        EXPECT_LE(largestStep(slice(samples, c.atMs - 5, c.atMs + 5)), ownEdges * 1.02)
            << c.fromHz << " to " << c.toHz << " Hz";
    }
}

TEST(Synth, BackToBackTonesOfOnePitchAreOneUnbrokenTone) {
    ToneSynth split;
    split.addTone(0, 37.3, 523);
    split.addTone(37.3, 62.7, 523);
    ToneSynth whole;
    whole.addTone(0, 100, 523);
    // Compared sample for sample: neither the phase nor the level may restart at the join at 37.3
    // ms.
    EXPECT_EQ(render(split, 0, 120), render(whole, 0, 120));
}

TEST(Synth, SoundFadesInAndOut) {
    ToneSynth synth;
    synth.addTone(20, 200, 1000);
    const auto samples = render(synth, 0, 300);
    const double steady = peak(slice(samples, 100, 200));
    // Exactly zero, since nothing has sounded before the tone begins at 20 ms.
    EXPECT_EQ(peak(slice(samples, 0, 20)), 0.0);
    EXPECT_LT(peak(slice(samples, 20, 20.5)), steady * 0.4);  // no full-level start
    // The tone ends at 220 ms. Half a millisecond later it must still be heard, and by 225 ms it
    // must have nearly gone.
    EXPECT_GT(peak(slice(samples, 220.5, 221.5)), steady * 0.2);  // no dead stop
    EXPECT_LT(peak(slice(samples, 225, 300)), steady * 0.02);
}

TEST(Synth, ZeroAndInaudibleFrequenciesAreSilent) {
    // NaN fails every ordered comparison, so a test for values too low or too high would not catch
    // it by itself.
    for (double hz : {0.0, 25000.0, -440.0, std::nan("")}) {
        ToneSynth synth;
        synth.addTone(0, 200, hz);
        EXPECT_EQ(peak(render(synth, 0, 200)), 0.0) << hz << " Hz";
    }
}

TEST(Synth, SilenceBetweenTonesIsSilent) {
    ToneSynth synth;
    synth.addTone(0, 50, 800);
    // A frequency of 0 acts as a rest that takes up its time in the queue.
    synth.addTone(50, 100, 0);
    synth.addTone(150, 50, 800);
    const auto samples = render(synth, 0, 200);
    // Starts 20 ms into the rest to leave room for the first tone's fade-out.
    EXPECT_LT(peak(slice(samples, 70, 150)), 1e-4);
    EXPECT_GT(peak(slice(samples, 160, 200)), 0.05);
}

TEST(Synth, RenderingInPiecesEqualsRenderingAtOnce) {
    auto schedule = [](ToneSynth& synth) {
        synth.addTone(3, 40, 700);
        synth.addTone(43, 30, 0);
        synth.addTone(73, 60, 350);
    };
    ToneSynth once;
    schedule(once);
    const auto whole = render(once, 0, 150);
    ToneSynth pieces;
    schedule(pieces);
    std::vector<float> joined;
    for (int piece = 0; piece < 15; ++piece) {
        // The start time is worked out from the piece number, not summed up, so rounding errors do
        // not gather. Piece edges fall inside tones, for example at 10 ms in the tone from 3 to 43
        // ms, so phase and level must carry over exactly.
        const auto part = render(pieces, piece * 10.0, piece * 10.0 + 10.0);
        joined.insert(joined.end(), part.begin(), part.end());
    }
    EXPECT_EQ(joined, whole);
}

TEST(Synth, ToneStartsOnItsTime) {
    ToneSynth synth;
    synth.addTone(250, 100, 440);
    const auto samples = render(synth, 0, 400);
    std::size_t first = 0;
    while (first < samples.size() && samples[first] == 0) ++first;
    // The band-limited edge is mid-way at its very first sample.
    EXPECT_GE(first, at(250));
    // An entirely silent result also fails here, because first then equals the sample count.
    EXPECT_LE(first, at(250) + 1);
}

TEST(Synth, ForgetsTonesThatHaveEnded) {
    ToneSynth synth;
    for (int i = 0; i < 100; ++i) synth.addTone(i * 10.0, 10, 300 + i);
    render(synth, 0, 500);  // the last sample falls in tone 49
    // Tones 0 to 48 have ended and are dropped; tone 49 and the 50 after it remain.
    EXPECT_EQ(synth.queuedTones(), 51u);
}

}  // namespace

TEST(SynthQuiet, QuietOnlyWhereNoAudibleToneIsOnAndTheRampHasEnded) {
    platform::ToneSynth synth;
    synth.addTone(10, 20, 400);
    synth.addTone(40, 20, 25000);  // above hearing: silent
    EXPECT_TRUE(synth.isQuietAt(5));
    // Nothing has been rendered yet, so this answer comes from the schedule alone.
    EXPECT_FALSE(synth.isQuietAt(15));
    EXPECT_TRUE(synth.isQuietAt(45));
    std::vector<float> out(48 * 15);
    // Leaves the level raised at 25 ms. The tone's end at 30 ms has not been rendered, so the
    // sound has still to be brought down.
    synth.render(out.data(), out.size(), 10);  // 10 to 25 ms: the tone sounds
    EXPECT_FALSE(synth.isQuietAt(31));        // after its end, still ramping down
}
