// The champion screen: a fan through all 256 colours, the congratulation, a
// yellow trophy and a fanfare; the player goes back to the foot of the ladder.
#include <array>
#include <cstdint>
#include <vector>

#include "rally/screens/screens.h"

namespace rally {
namespace {

constexpr int kYellow = 14;
constexpr int kCupX = 160;
constexpr int kCupY = 110;
constexpr int kCupRadius = 30;
// A patch that holds the whole disc (60 x 50 pixels) with room to spare.
constexpr int kPatchLeft = kCupX - kCupRadius - 8;
constexpr int kPatchRight = kCupX + kCupRadius + 8;
constexpr int kPatchTop = kCupY - kCupRadius;
constexpr int kPatchBottom = kCupY + kCupRadius;

constexpr const char* kFanfare = "L4CL8CCL4DL4<A#>L4DL2F";

// Line x ends at (x, 199) and has colour x mod 256; (320, 199) is clipped.
void drawFullPaletteFan(platform::Platform& io) {
    float colour = 0;
    for (int x = 1; x <= 320; ++x) {
        colour += 1;
        if (colour == 256) colour = 0;
        io.drawLine(0, 0, x, 199, colour);
    }
}

void congratulate(Game& game) {
    game.io.printString("Congratulations,");
    game.io.printString(game.session.playerName, true);
    game.io.printString("You are the champion...", true);
}

void drawDisc(platform::Platform& io) {
    io.drawCircle(kCupX, kCupY, kCupRadius, kYellow);
    io.floodFill(kCupX, kCupY, kYellow, kYellow);
}

struct Point {
    int x, y;
};

// The pixels of the disc above its centre row, outline included, exactly as
// drawCircle and its fill make the disc on a clear background. They are found by
// drawing the disc on a cleared patch and then putting every pixel back; nothing
// is shown in between, so the picture never sees it. Measuring the disc this way
// keeps the fan's own yellow rays, which cross the disc's neighbourhood, out of
// the region.
std::vector<Point> upperHalfOfDisc(platform::Platform& io) {
    const auto before = io.screen().pixels;
    io.fillBox(kPatchLeft, kPatchTop, kPatchRight, kPatchBottom, 0);
    drawDisc(io);
    std::vector<Point> upper;
    for (int y = kPatchTop; y < kCupY; ++y) {
        for (int x = kPatchLeft; x <= kPatchRight; ++x) {
            if (io.pointColour(x, y) == kYellow) upper.push_back({x, y});
        }
    }
    for (int y = 0; y < platform::kScreenHeight; ++y) {
        for (int x = 0; x < platform::kScreenWidth; ++x) {
            std::uint8_t old = before[y * platform::kScreenWidth + x];
            if (io.pointColour(x, y) != old) io.plotPixel(x, y, old);
        }
    }
    return upper;
}

// The black over the disc's upper half leaves its lower half as the cup.
void blackenUpperHalfOfDisc(platform::Platform& io) {
    for (Point p : upperHalfOfDisc(io)) io.plotPixel(p.x, p.y, 0);
}

void drawTrophy(platform::Platform& io) {
    io.fillBox(100, 150, 220, 170, kYellow);      // base
    io.drawLine(120, 150, 140, 130, kYellow);     // left strut
    io.drawLine(200, 150, 180, 130, kYellow);     // right strut
    io.drawLine(160, 150, 160, 135, kYellow);     // stem
    drawDisc(io);
    io.drawLine(100, kCupY, 220, kCupY, 0);       // the cup's rim
    blackenUpperHalfOfDisc(io);
}

}  // namespace

void championScreen(Game& game) {
    platform::Platform& io = game.io;
    io.clearScreen();
    drawFullPaletteFan(io);
    // No colour of its own: the text takes the colour in force.
    congratulate(game);
    drawTrophy(io);
    game.session.level = 0;
    io.playTune(kFanfare);
    io.waitForKey();
    io.clearScreen();
}

}  // namespace rally
