// The start-up intro: the fans, the ball's walk paced by its tones, the letters
// in the ball's trail, and the keys it leaves alone.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "rally/screens/screens.h"
#include "shell_support.h"

namespace {

using shell_testing::cellAt;
using shell_testing::GameRig;

// One character of the intro: the step of the ball's walk at which it appears, its colour, and the
// tone played with it.
struct Letter {
    int step;
    char character;
    int colour;
    int toneHz;
};

// Steps are multiples of 8 because the cell follows from them: step / 8 - 1, so 16 gives cell 1
// and 120 gives cell 14. Step 96 is left out, which keeps cell 11 empty.
const Letter kLetters[] = {
    {16, 'V', 31, 400}, {24, 'A', 40, 395}, {32, 'N', 32, 390},  {40, 'T', 31, 385},  {48, 'R', 40, 380},
    {56, 'O', 32, 375}, {64, 'p', 31, 370}, {72, 'o', 32, 365},  {80, 'n', 40, 360},  {88, 'g', 31, 355},
    {104, '3', 31, 200}, {112, '.', 31, 205}, {120, '2', 31, 210},
};

class Intro : public testing::Test {
protected:
    // The intro runs once for the whole suite and the tests read what it left behind. Both keys
    // are queued beforehand, so that the intro would have the chance to swallow them.
    static void SetUpTestSuite() {
        rig_ = new GameRig;
        rig_->backend.keyAt(1000, "x");
        rig_->backend.keyAt(6000, "y");
        rally::startupIntro(rig_->game);
    }
    static void TearDownTestSuite() { delete rig_; }
    static GameRig* rig_;
};
GameRig* Intro::rig_ = nullptr;

TEST_F(Intro, PlaysOneSilentTickPerStepAndTheLetterTonesInOrder) {
    std::vector<double> expected;
    for (int step = 1; step <= 194; ++step) {
        expected.push_back(0);
        // A letter's tone comes after the silent tick of its step: step 16 adds 0, then 400. With
        // 194 steps and 13 letters that makes 207 tones.
        for (const Letter& l : kLetters)
            if (l.step == step) expected.push_back(l.toneHz);
    }
    std::vector<double> tones;
    for (const auto& [time, event] : rig_->backend.events) {
        if (event.rfind("tone ", 0) == 0) {
            int hz = 0, ticks = 0;
            ASSERT_EQ(std::sscanf(event.c_str(), "tone %d %d", &hz, &ticks), 2) << event;
            EXPECT_EQ(ticks, 1) << event;
            tones.push_back(hz);
        }
    }
    EXPECT_EQ(tones, expected);
    ASSERT_EQ(expected.size(), 207u);

    // The tones follow each other without a gap: 207 ticks in all.
    const auto& sounds = rig_->backend.sounds;
    ASSERT_FALSE(sounds.empty());
    double end = sounds.back().startMs + sounds.back().durationMs;
    EXPECT_NEAR(end - sounds.front().startMs, 207 * platform::kTickMs, 0.01);
}

TEST_F(Intro, LeavesEveryCharacterInItsCellAndColour) {
    const auto& screen = rig_->screen();
    for (const Letter& l : kLetters) {
        // Rows and columns count from 1 and are equal, as the letters lie on the diagonal. Cell 1
        // covers pixels 0 to 7.
        int cell = l.step / 8 - 1;
        auto shown = cellAt(screen, cell, cell);
        EXPECT_EQ(shown.character, l.character) << "cell " << cell;
        EXPECT_EQ(shown.colour, l.colour) << "cell " << cell;
    }
    // Row 11 got no character: its corners still show the fans.
    EXPECT_EQ(cellAt(screen, 11, 11).character, testing_support::kNoCharacter);
    // The black trail crosses cell 11 from top left to bottom right, so only its other two corners
    // can still show the fans.
    EXPECT_NE(screen.pixel(87, 80), 0);
    EXPECT_NE(screen.pixel(80, 87), 0);
    EXPECT_EQ(rig_->io.textColour(), 31);
}

TEST_F(Intro, LeavesTheBallAtTheEndOfItsBlackTrail) {
    const auto& screen = rig_->screen();
    for (auto [dx, dy] : {std::pair{0, 0}, {-5, 0}, {5, 0}, {0, -4}, {0, 4}, {3, 2}, {-3, -2}})
        EXPECT_EQ(screen.pixel(194 + dx, 194 + dy), 14) << dx << ", " << dy;
    // These points lie beyond the last character, whose cell ends at pixel 111, and short of the
    // ball's disc.
    for (int s : {130, 150, 188}) EXPECT_EQ(screen.pixel(s, s), 0) << s;
    EXPECT_NE(screen.pixel(201, 194), 14);
    EXPECT_NE(screen.pixel(201, 194), 0);
}

TEST_F(Intro, FanColoursCycleThroughSeventyTwoColours) {
    const auto& screen = rig_->screen();
    // First fan: line v ends at (319, v); second fan: line 200 + w at (0, w).
    for (int v = 0; v < 199; ++v) EXPECT_EQ(screen.pixel(319, v), 32 + v % 72) << v;
    // Rows 0 to 7 are skipped because the first letter's cell covers them.
    for (int w = 8; w < 200; ++w) EXPECT_EQ(screen.pixel(0, w), 32 + (200 + w) % 72) << w;
    EXPECT_EQ(screen.pixel(319, 199), 71);
}

TEST_F(Intro, ReadsNoKeys) {
    // Polling takes the keys off the queue, so getting both in order shows that the intro took
    // neither.
    EXPECT_EQ(rig_->io.pollKey(), "x");
    EXPECT_EQ(rig_->io.pollKey(), "y");
}

}  // namespace
