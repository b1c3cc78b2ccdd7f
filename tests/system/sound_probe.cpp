// sound_probe: analyses what the game played, as recorded by SDL's disk audio
// driver (signed 16-bit mono samples at 48 kHz), against the start-up intro's
// thirteen letter tones.
//
//   sound_probe RECORDING.raw [VOLUME_PERCENT]
//   sound_probe quiet-until RECORDING.raw SECONDS
//
// It finds the stretches of sound, and checks their number, frequencies (within
// 1 %), lengths (one clock tick within 2 ms), the silence between them, the peak
// level (at or below -12 dBFS) and the sample jumps where a tone starts or stops
// (no clicks). Prints one line per tone; exit status 0 when everything holds.
// With VOLUME_PERCENT, the peak limit is lowered by as much as the volume is.
// SOUND_PROBE_LENGTH_SLACK_MS widens the 2 ms for a build whose game runs
// instrumented (the sanitizers), where a tone's start may come late by more
// than the game's own timing would ever make it.
// "quiet-until" checks that nothing sounds before SECONDS and something after
// (a muted start, unmuted then).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr double kRate = 48000;
constexpr double kTickMs = 1000.0 / 18.2;
constexpr double kFullScale = 32768;
// A stretch counts as sound while its 1 ms RMS is above this (about -50 dBFS).
constexpr double kSoundRms = 0.003;
// Between tones the 1 ms RMS stays below this (about -60 dBFS).
constexpr double kSilenceRms = 0.001;
// Largest sample step allowed in the first and last half millisecond of a tone.
constexpr double kClickStep = 0.05;

double lengthSlackMs() {
    const char* given = std::getenv("SOUND_PROBE_LENGTH_SLACK_MS");
    const double slack = given ? std::atof(given) : 0;
    return slack > 2.0 ? slack : 2.0;
}

constexpr double kExpectedHz[] = {400, 395, 390, 385, 380, 375, 370, 365, 360, 355, 200, 205, 210};

struct Stretch {
    std::size_t begin, end;  // samples
};

double rms(const std::vector<double>& s, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += s[i] * s[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

std::vector<Stretch> findSound(const std::vector<double>& s) {
    const std::size_t window = static_cast<std::size_t>(kRate / 1000);
    std::vector<Stretch> found;
    bool inside = false;
    std::size_t start = 0, lastLoud = 0;
    for (std::size_t w = 0; w + window <= s.size(); w += window) {
        bool loud = rms(s, w, w + window) > kSoundRms;
        if (loud && !inside) {
            inside = true;
            start = w;
        }
        if (loud) lastLoud = w + window;
        // A gap of 5 ms or more ends the stretch.
        if (inside && !loud && w >= lastLoud + 4 * window) {
            found.push_back({start, lastLoud});
            inside = false;
        }
    }
    if (inside) found.push_back({start, lastLoud});
    return found;
}

// The span where the tone is at half its steady level or more, in ms.
double halfLevelLengthMs(const std::vector<double>& s, const Stretch& t) {
    const std::size_t window = static_cast<std::size_t>(kRate / 2000);  // 0.5 ms
    const std::size_t mid = (t.begin + t.end) / 2;
    const double steady = rms(s, mid - 10 * window, mid + 10 * window);
    std::size_t first = t.end, last = t.begin;
    for (std::size_t i = t.begin > 40 * window ? t.begin - 40 * window : 0; i + window <= t.end + 40 * window && i + window <= s.size(); ++i) {
        if (rms(s, i, i + window) >= steady / 2) {
            first = std::min(first, i + window / 2);
            last = std::max(last, i + window / 2);
        }
    }
    return last > first ? double(last - first) * 1000 / kRate : 0;
}

double frequencyHz(const std::vector<double>& s, const Stretch& t) {
    // Count rising zero crossings in the steady middle of the tone, with a little
    // hysteresis, and time them from the first to the last.
    const std::size_t from = t.begin + (t.end - t.begin) / 8, to = t.end - (t.end - t.begin) / 8;
    const double level = rms(s, from, to) * 0.2;
    bool low = s[from] < 0;
    std::size_t firstRise = 0, lastRise = 0, rises = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
        if (low && s[i] > level) {
            low = false;
            if (rises == 0) firstRise = i;
            lastRise = i;
            ++rises;
        } else if (!low && s[i] < -level) {
            low = true;
        }
    }
    return rises > 1 ? double(rises - 1) * kRate / double(lastRise - firstRise) : 0;
}

double largestStep(const std::vector<double>& s, std::size_t from, std::size_t to) {
    double step = 0;
    for (std::size_t i = std::max<std::size_t>(from, 1); i < to && i < s.size(); ++i)
        step = std::max(step, std::fabs(s[i] - s[i - 1]));
    return step;
}

std::vector<double> readRecording(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<double> s(bytes.size() / 2);
    for (std::size_t i = 0; i < s.size(); ++i) {
        auto lo = static_cast<unsigned char>(bytes[2 * i]), hi = static_cast<unsigned char>(bytes[2 * i + 1]);
        s[i] = static_cast<std::int16_t>(lo | (hi << 8)) / kFullScale;
    }
    return s;
}

int quietUntil(const std::vector<double>& s, double seconds) {
    const auto tones = findSound(s);
    const double firstMs = tones.empty() ? -1 : tones.front().begin * 1000 / kRate;
    std::printf("%.2f s recorded, %zu stretches of sound, the first at %.1f ms\n", double(s.size()) / kRate,
                tones.size(), firstMs);
    return !tones.empty() && firstMs >= seconds * 1000 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "quiet-until") return quietUntil(readRecording(argv[2]), std::atof(argv[3]));
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: sound_probe RECORDING.raw [VOLUME_PERCENT] | quiet-until RECORDING.raw SECONDS\n");
        return 2;
    }
    const std::vector<double> s = readRecording(argv[1]);
    std::printf("%.2f s recorded\n", double(s.size()) / kRate);
    int failures = 0;
    auto fail = [&](const std::string& what) {
        std::printf("FAIL: %s\n", what.c_str());
        ++failures;
    };

    double peak = 0;
    for (double v : s) peak = std::max(peak, std::fabs(v));
    const double peakDb = 20 * std::log10(std::max(peak, 1e-9));
    const double volume = argc == 3 ? std::atof(argv[2]) / 100 : 1.0;
    const double limitDb = -12.0 + 20 * std::log10(std::max(volume, 1e-9));
    std::printf("peak %.1f dBFS (at most %.1f)\n", peakDb, limitDb);
    if (peakDb > limitDb) fail("the peak is above its limit");

    const auto tones = findSound(s);
    if (tones.size() != std::size(kExpectedHz)) {
        std::printf("found %zu tones, expected %zu\n", tones.size(), std::size(kExpectedHz));
        fail("wrong number of tones");
    }
    const std::size_t halfMs = static_cast<std::size_t>(kRate / 2000);
    for (std::size_t k = 0; k < tones.size() && k < std::size(kExpectedHz); ++k) {
        const auto& t = tones[k];
        const double hz = frequencyHz(s, t), lengthMs = halfLevelLengthMs(s, t);
        const double startStep = largestStep(s, t.begin - std::min(t.begin, halfMs), t.begin + halfMs);
        const double endStep = largestStep(s, t.end - halfMs, t.end + halfMs);
        std::printf("tone %2zu at %8.1f ms: %7.2f Hz (expected %3.0f), %5.1f ms long, steps at start %.4f, end %.4f\n",
                    k + 1, t.begin * 1000 / kRate, hz, kExpectedHz[k], lengthMs, startStep, endStep);
        if (std::fabs(hz - kExpectedHz[k]) > kExpectedHz[k] / 100) fail("a tone's frequency is off by more than 1 %");
        if (std::fabs(lengthMs - kTickMs) > lengthSlackMs()) {
            char what[64];
            std::snprintf(what, sizeof what, "a tone does not last one tick within %g ms", lengthSlackMs());
            fail(what);
        }
        if (startStep > kClickStep || endStep > kClickStep) fail("a click where a tone starts or stops");
        if (k + 1 < tones.size()) {
            const std::size_t gapFrom = t.end + 10 * halfMs * 2, gapTo = tones[k + 1].begin - 10 * halfMs * 2;
            if (gapTo > gapFrom && rms(s, gapFrom, gapTo) > kSilenceRms) fail("no silence between two tones");
        }
    }
    if (failures == 0) std::printf("the recorded intro sounds right\n");
    return failures == 0 ? 0 : 1;
}
