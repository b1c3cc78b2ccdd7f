// The tone queue on the virtual clock: spacing of consecutive tones, the
// recorded events, the limits, and music strings with their lengths and notes.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/forms/tune.h"
#include "platform_fixture.h"

namespace {

using platform::kTickMs;
using platform_testing::PlatformTest;

// Adds totals over the sounds the backend recorded, which include silences as entries of frequency
// 0.
class Sound : public PlatformTest {
protected:
    // The queue plays in order, so the last entry is also the last to end; 0 when nothing was
    // queued.
    double soundEnd() const {
        return backend.sounds.empty() ? 0 : backend.sounds.back().startMs + backend.sounds.back().durationMs;
    }
    // Silences count too, so this equals soundEnd() for a run from time 0 only if the entries
    // leave no gap and do not overlap.
    double soundedMs() const {
        double total = 0;
        for (const auto& s : backend.sounds) total += s.durationMs;
        return total;
    }
};

// An event carries the time its call got through, a sound the time it starts. The fourth call (i =
// 3) finds three ticks queued and waits for one of them: its event is at 1 tick, its tone starts
// at 3.
TEST_F(Sound, ConsecutiveTonesAreSpacedByTheirLengths) {
    for (int i = 0; i < 10; ++i) io.playTone(400, 1);
    ASSERT_EQ(backend.sounds.size(), 10u);
    ASSERT_EQ(backend.events.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_NEAR(backend.sounds[i].startMs, i * kTickMs, 1e-9) << i;
        EXPECT_NEAR(backend.sounds[i].durationMs, kTickMs, 1e-9);
        EXPECT_EQ(backend.sounds[i].frequencyHz, 400);
        // A call waits only while two or more ticks are still queued ahead.
        EXPECT_NEAR(backend.events[i].first, std::max(0, i - 2) * kTickMs, 1e-9) << i;
        EXPECT_EQ(backend.events[i].second, "tone 400 1");
    }
}

// A call waits for what is queued ahead of it, not for its own tone, so the first returns at time
// 0. A tick is 1000 / 18.2 ms, about 54.95, so the second gets through at about 890 ms while its
// tone still starts at 1000.
TEST_F(Sound, ACallAfterALongToneWaitsUntilTwoTicksAreLeft) {
    io.playTone(200, 18.2);  // one second
    EXPECT_EQ(backend.now, 0);
    io.playTone(300, 1);
    EXPECT_NEAR(backend.now, 1000 - 2 * kTickMs, 1e-9);
    EXPECT_NEAR(backend.sounds[1].startMs, 1000, 1e-9);
    EXPECT_EQ(backend.events[0].second, "tone 200 18.2");
}

// The clock is moved by hand far past the first tone's end at about 55 ms. The next tone must
// start from the clock, not from the old end of the queue.
TEST_F(Sound, AToneStartsAtOnceWhenTheQueueHasRunDry) {
    io.playTone(400, 1);
    backend.now = 1000;
    io.playTone(500, 2);
    EXPECT_EQ(backend.sounds[1].startMs, 1000);
    EXPECT_NEAR(backend.sounds[1].durationMs, 2 * kTickMs, 1e-9);
}

// A silence takes its place in the queue like a tone: with three ticks of it ahead, the second
// call waits one tick.
TEST_F(Sound, SilenceLastsItsTicks) {
    io.playTone(0, 3);
    io.playTone(400, 0.5);
    EXPECT_NEAR(backend.now, kTickMs, 1e-9);
    ASSERT_EQ(backend.sounds.size(), 2u);
    EXPECT_EQ(backend.sounds[0].frequencyHz, 0);
    EXPECT_NEAR(backend.sounds[1].startMs, 3 * kTickMs, 1e-9);
    EXPECT_EQ(backend.events[0].second, "tone 0 3");
    EXPECT_EQ(backend.events[1].second, "tone 400 0.5");
}

// The first two calls sit on the limits, which are allowed: 37 and 32767 Hz, 0 and 65535 ticks.
// NaN has cases of its own because every ordered comparison with it is false, so a test for "too
// low or too high" alone would let it through.
TEST_F(Sound, ToneLimits) {
    io.playTone(37, 0);
    io.playTone(32767, 65535);
    EXPECT_EQ(backend.events.size(), 2u);
    const std::pair<double, double> bad[] = {{36.9, 1}, {32768, 1}, {-1, 1},        {400, -1},
                                             {400, 65536}, {std::nan(""), 1}, {400, std::nan("")}};
    for (auto [frequency, ticks] : bad)
        EXPECT_FAILURE(io.playTone(frequency, ticks), "Illegal function call");
    // Still two: a refused call records no event.
    EXPECT_EQ(backend.events.size(), 2u);
    EXPECT_EQ(backend.sounds.size(), 1u);  // the tone of 0 ticks queued nothing
}

// At the default tempo a quarter note lasts 500 ms, so the lengths add up to 500 + 250 + 250 + 500
// + 500 + 500 + 1000 = 3500. The events give lengths in seconds. "<" lowers the octave for A# and
// ">" brings it back for the D after it.
TEST_F(Sound, TheChampionsTuneLastsThreeAndAHalfSeconds) {
    io.playTune("L4CL8CCL4DL4<A#>L4DL2F");
    EXPECT_NEAR(soundEnd(), 3500, 1e-6);
    EXPECT_NEAR(soundedMs(), 3500, 1e-6);
    std::vector<std::string> notes;
    for (const auto& e : backend.events) notes.push_back(e.second);
    EXPECT_EQ(notes, (std::vector<std::string>{"note 1046.5 0.5", "note 1046.5 0.25", "note 1046.5 0.25",
                                               "note 1174.657 0.5", "note 932.326 0.5", "note 1174.657 0.5",
                                               "note 1396.91 1"}));
    // Each note sounds for 7/8 of its length and is silent for the rest.
    ASSERT_GE(backend.sounds.size(), 2u);
    // The quarter note of 500 ms is queued as two entries, 437.5 ms of tone and 62.5 ms of
    // silence.
    EXPECT_EQ(backend.sounds[0].frequencyHz, 1046.5);
    EXPECT_NEAR(backend.sounds[0].durationMs, 437.5, 1e-9);
    EXPECT_EQ(backend.sounds[1].frequencyHz, 0);
    EXPECT_NEAR(backend.sounds[1].durationMs, 62.5, 1e-9);
}

// The tone starts after the whole note's closing silence too, at 2000 ms and not at 1750, where
// the note stops sounding.
TEST_F(Sound, TunesAndTonesShareOneQueue) {
    io.playTune("L1C");  // two seconds
    io.playTone(400, 1);
    EXPECT_NEAR(backend.sounds.back().startMs, 2000, 1e-9);
    EXPECT_NEAR(backend.events.back().first, 2000 - 2 * kTickMs, 1e-9);
}

// An eighth at the default tempo is 2000 / 8 = 250 ms. A rest is queued as one entry, not split
// into a sounding and a silent part.
TEST_F(Sound, ARestRecordsFrequencyZero) {
    io.playTune("P8");
    ASSERT_EQ(backend.events.size(), 1u);
    EXPECT_EQ(backend.events[0].second, "note 0 0.25");
    ASSERT_EQ(backend.sounds.size(), 1u);
    EXPECT_EQ(backend.sounds[0].frequencyHz, 0);
    EXPECT_NEAR(backend.sounds[0].durationMs, 250, 1e-9);
}

// "CDEX" starts with three good notes, yet none may sound, so the whole string has to be read
// before anything is queued. Several others lie one step outside a range, such as T31 and T256,
// where T32 and T255 are accepted below.
TEST_F(Sound, AMalformedTunePlaysNothing) {
    const char* bad[] = {"CDEX", "L0", "L65", "O7", "T31", "T256", "P", "P0", "N85", "L", "MX", "M", "C0", "C65", "#C", "O"};
    for (const char* tune : bad) EXPECT_FAILURE(io.playTune(tune), "Illegal function call");
    EXPECT_TRUE(backend.sounds.empty());
    EXPECT_TRUE(backend.events.empty());
}

// --- The music-string reader ---------------------------------------------------------

double noteHz(int octave, int semitone) { return 1046.5 * std::pow(2.0, octave - 4 + semitone / 12.0); }

// Reading starts in octave 4. N counts semitones from 1 at the C of octave 0, so N49 is 48
// semitones up, the C of octave 4. "<" and ">" stop at octaves 0 and 6, while a flat C crosses
// into the octave below.
TEST(TuneReading, NotesOfTheOctaves) {
    struct Case {
        const char* tune;
        double hz;
    };
    const Case cases[] = {{"C", 1046.5},           {"A", 1760.0},          {"B", noteHz(4, 11)},
                          {"C#", noteHz(4, 1)},    {"C+", noteHz(4, 1)},   {"D-", noteHz(4, 1)},
                          {"<C", 523.25},          {">C", 2093.0},         {"O0C", noteHz(0, 0)},
                          {"O6B", noteHz(6, 11)},  {"O0<<C", noteHz(0, 0)}, {">>>C", noteHz(6, 0)},
                          {"N1", noteHz(0, 0)},    {"N49", 1046.5},        {"N84", noteHz(6, 11)},
                          {"o2 c", noteHz(2, 0)},  {"C-", noteHz(3, 11)}};
    for (const auto& c : cases) {
        auto notes = platform::parseTune(c.tune);
        ASSERT_TRUE(notes && notes->size() == 1) << c.tune;
        EXPECT_NEAR(notes->front().frequencyHz, c.hz, 0.01) << c.tune;
    }
}

// A whole note lasts 4 * 60000 / tempo ms, 2000 at the default tempo of 120. ML sounds for the
// full length, MN for 7/8 and MS for 3/4; MF and MB leave that share alone. Each dot multiplies
// the length so far by 1.5, so "C.." is 500, 750, then 1125.
TEST(TuneReading, LengthsTempoAndStyle) {
    struct Case {
        const char* tune;
        double lengthMs, soundingMs;
    };
    const Case cases[] = {{"C", 500, 437.5},     {"L8C", 250, 218.75},   {"L1C", 2000, 1750},
                          {"C8", 250, 218.75},   {"T60C", 1000, 875},    {"T240 L2 C", 500, 437.5},
                          {"MLC", 500, 500},     {"MSC", 500, 375},      {"MNC", 500, 437.5},
                          {"MFMBC", 500, 437.5}, {"C.", 750, 656.25},    {"C..", 1125, 984.375},
                          {"P4", 500, 0},        {"P2.", 1500, 0},       {"N0", 500, 0},
                          {"L16 T255 C", 4.0 * 60000 / 255 / 16, 4.0 * 60000 / 255 / 16 * 7 / 8}};
    for (const auto& c : cases) {
        auto notes = platform::parseTune(c.tune);
        ASSERT_TRUE(notes && notes->size() == 1) << c.tune;
        EXPECT_NEAR(notes->front().lengthMs, c.lengthMs, 1e-9) << c.tune;
        EXPECT_NEAR(notes->front().soundingMs, c.soundingMs, 1e-9) << c.tune;
    }
}

// The 2 in "C2" holds for that note alone, so the next C is an eighth again. T60 doubles the
// eighth to 500 ms, and MS lets 375 of it sound.
TEST(TuneReading, SettingsCarryOverAndNoteLengthsDoNot) {
    auto notes = platform::parseTune("L8 C C2 C MS T60 D");
    ASSERT_TRUE(notes);
    ASSERT_EQ(notes->size(), 4u);
    EXPECT_EQ((*notes)[0].lengthMs, 250);
    EXPECT_EQ((*notes)[1].lengthMs, 1000);
    EXPECT_EQ((*notes)[2].lengthMs, 250);
    EXPECT_EQ((*notes)[3].lengthMs, 500);
    EXPECT_EQ((*notes)[3].soundingMs, 375);
}

// A string without notes is still well formed: the result is present but empty, and an absent
// result is kept for malformed ones.
TEST(TuneReading, EmptyAndBlankTunesHaveNoNotes) {
    for (const char* tune : {"", "   ", "L8", "O2T200MS"}) {
        auto notes = platform::parseTune(tune);
        ASSERT_TRUE(notes) << tune;
        EXPECT_TRUE(notes->empty()) << tune;
    }
    // The number is too large for a 64-bit integer and must be refused, not wrapped into a length
    // that looks valid.
    EXPECT_FALSE(platform::parseTune("L99999999999999999999"));
    // Dots make a note half as long again each time, but never longer than the
    // longest tone: a string of them is malformed, not an endless note.
    EXPECT_TRUE(platform::parseTune("T32L1C........"));
    // The eight dots above make 7500 * 1.5^8 ms, about 192 seconds, well below the 65535 ticks,
    // about an hour, a tone may last. Two thousand dots go beyond even what a double can hold.
    EXPECT_FALSE(platform::parseTune("C" + std::string(2000, '.')));
}

}  // namespace
