// The champion screen: the full-palette fan, the congratulation, the trophy with
// its black upper half of the disc, the level reset and the fanfare.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "rally/screens/screens.h"
#include "shell_support.h"

namespace {

using shell_testing::cellText;
using shell_testing::GameRig;

class Champion : public testing::Test {
protected:
    static void SetUpTestSuite() {
        rig_ = new GameRig;
        rig_->io.setGraphicsScreen();
        rig_->io.setTextColour(52);  // as the match's winner line leaves it
        rig_->game.session.playerName = "Abcdefghijklmnopqrst";
        rig_->game.session.level = 25;
        rig_->backend.keyAt(100, "k");  // queued during the fanfare
        rig_->backend.at(1000, [] {
            levelDuringFanfare_ = rig_->game.session.level;
            picture_ = rig_->screen();
        });
        rally::championScreen(rig_->game);
    }
    static void TearDownTestSuite() { delete rig_; }
    static const platform::Screen& picture() { return *picture_; }

    static GameRig* rig_;
    static std::optional<platform::Screen> picture_;
    static float levelDuringFanfare_;
};
GameRig* Champion::rig_ = nullptr;
std::optional<platform::Screen> Champion::picture_;
float Champion::levelDuringFanfare_ = -1;

// The pixels a drawing makes on a black screen.
template <typename Draw>
std::vector<std::pair<int, int>> pixelsOf(Draw draw) {
    GameRig scratch;
    scratch.io.setGraphicsScreen();
    draw(scratch.io);
    std::vector<std::pair<int, int>> pixels;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (scratch.screen().pixel(x, y) != 0) pixels.push_back({x, y});
    return pixels;
}

TEST_F(Champion, SetsTheLevelToZeroBeforeTheFanfareAndClearsTheScreenAtTheEnd) {
    ASSERT_TRUE(picture_);
    EXPECT_EQ(levelDuringFanfare_, 0);
    EXPECT_EQ(rig_->game.session.level, 0);
    for (auto p : rig_->screen().pixels) ASSERT_EQ(p, 0);
    EXPECT_EQ(rig_->io.cursorRow(), 1);
    EXPECT_EQ(rig_->io.cursorColumn(), 1);
}

TEST_F(Champion, FanGoesThroughAllColoursAndWrapsToBlackAtLine256) {
    for (int x = 1; x < 320; ++x) EXPECT_EQ(picture().pixel(x, 199), x % 256) << x;
    EXPECT_EQ(picture().pixel(255, 199), 255);
    EXPECT_EQ(picture().pixel(256, 199), 0);
    EXPECT_EQ(picture().pixel(257, 199), 1);
    // Above the last line, from (0, 0) to (320, 199), the screen stays black.
    EXPECT_EQ(picture().pixel(319, 100), 0);
    EXPECT_EQ(picture().pixel(300, 150), 0);
}

TEST_F(Champion, CongratulatesInTheColourInForce) {
    EXPECT_EQ(cellText(picture(), 1, 1, 36), "Congratulations,Abcdefghijklmnopqrst");
    EXPECT_EQ(cellText(picture(), 2, 1, 23), "You are the champion...");
    EXPECT_TRUE(shell_testing::inkIn(picture(), 1, 1, 36, 52));
    EXPECT_TRUE(shell_testing::inkIn(picture(), 2, 1, 23, 52));
}

TEST_F(Champion, TrophyHasBaseStrutsStemAndTheLowerHalfOfTheDiscAsItsCup) {
    for (int y = 150; y <= 170; ++y)
        for (int x = 100; x <= 220; ++x) ASSERT_EQ(picture().pixel(x, y), 14) << x << ", " << y;
    auto lines = pixelsOf([](platform::Platform& io) {
        io.drawLine(120, 150, 140, 130, 14);
        io.drawLine(200, 150, 180, 130, 14);
        io.drawLine(160, 150, 160, 135, 14);
    });
    for (auto [x, y] : lines) EXPECT_EQ(picture().pixel(x, y), 14) << x << ", " << y;

    auto disc = pixelsOf([](platform::Platform& io) {
        io.drawCircle(160, 110, 30, 14);
        io.floodFill(160, 110, 14, 14);
    });
    ASSERT_GT(disc.size(), 2000u);  // about pi x 30 x 25
    std::vector<bool> inDisc(320 * 200);
    for (auto [x, y] : disc) {
        inDisc[y * 320 + x] = true;
        EXPECT_EQ(picture().pixel(x, y), y <= 110 ? 0 : 14) << x << ", " << y;
    }

    // Around the disc everything is as the fan, the base, the struts, the stem
    // and the black line made it: the black took no other pixel, not even the
    // fan's own yellow ray through the disc's neighbourhood.
    GameRig reference;
    reference.io.setGraphicsScreen();
    for (int x = 1; x <= 320; ++x) reference.io.drawLine(0, 0, x, 199, x % 256);
    reference.io.fillBox(100, 150, 220, 170, 14);
    reference.io.drawLine(120, 150, 140, 130, 14);
    reference.io.drawLine(200, 150, 180, 130, 14);
    reference.io.drawLine(160, 150, 160, 135, 14);
    reference.io.drawLine(100, 110, 220, 110, 0);
    int yellowAround = 0;
    for (int y = 20; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (inDisc[y * 320 + x]) continue;
            ASSERT_EQ(picture().pixel(x, y), reference.screen().pixel(x, y)) << x << ", " << y;
            if (y < 110 && x > 100 && x < 220 && picture().pixel(x, y) == 14) ++yellowAround;
        }
    }
    EXPECT_GT(yellowAround, 0) << "the fan's yellow ray should pass near the disc";
}

TEST_F(Champion, PlaysTheFanfareOnTheVirtualClock) {
    std::vector<testing_support::SoundCall> notes;
    for (const auto& s : rig_->backend.sounds)
        if (s.frequencyHz > 0) notes.push_back(s);
    ASSERT_EQ(notes.size(), 7u);
    // Quarter, two eighths, three quarters and a half at 120 quarters a minute,
    // each sounding 7/8 of its length.
    const double lengths[] = {500, 250, 250, 500, 500, 500, 1000};
    double start = notes[0].startMs;
    for (int i = 0; i < 7; ++i) {
        EXPECT_NEAR(notes[i].startMs - notes[0].startMs, start - notes[0].startMs, 0.5) << i;
        EXPECT_NEAR(notes[i].durationMs, lengths[i] * 7 / 8, 0.5) << i;
        start += lengths[i];
    }
    EXPECT_NEAR(start - notes[0].startMs, 3500, 0.5);
    auto semitones = [&](int a, int b) { return 12 * std::log2(notes[b].frequencyHz / notes[a].frequencyHz); };
    EXPECT_NEAR(semitones(0, 1), 0, 1e-3);   // C C
    EXPECT_NEAR(semitones(0, 2), 0, 1e-3);   // C C
    EXPECT_NEAR(semitones(0, 3), 2, 1e-3);   // D
    EXPECT_NEAR(semitones(0, 4), -2, 1e-3);  // A sharp an octave down
    EXPECT_NEAR(semitones(0, 5), 2, 1e-3);   // D
    EXPECT_NEAR(semitones(0, 6), 5, 1e-3);   // F
    // The queued key ended the wait once the tune had been handed over.
    EXPECT_LE(rig_->backend.now, notes[0].startMs + 3500);
}

TEST(ChampionAboveTheLastLevel, AlsoSendsThePlayerBackToZero) {
    GameRig rig;
    rig.io.setGraphicsScreen();
    rig.game.session.level = 31;
    rig.backend.keyAt(100, "k");
    rally::championScreen(rig.game);
    EXPECT_EQ(rig.game.session.level, 0);
}

}  // namespace
