// The drawing primitives on the graphics screen: pixels set, clipping, corner
// order, rounding, the circle's closed outline and the flood fill's rules.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <utility>

#include "platform_fixture.h"

namespace {

using platform_testing::PlatformTest;
using Points = std::set<std::pair<int, int>>;

class Drawing : public PlatformTest {
protected:
    // Every test here starts on the graphics screen, where the untouched pixels are colour 0.
    void SetUp() override { io.setGraphicsScreen(); }
    // Reads the whole screen back, so stray pixels show up as well as missing ones. As a set, the
    // result can be compared whatever the order of drawing.
    Points pixelsOf(int colour) const {
        Points points;
        for (int y = 0; y < platform::kScreenHeight; ++y)
            for (int x = 0; x < platform::kScreenWidth; ++x)
                if (pixel(x, y) == colour) points.insert({x, y});
        return points;
    }
    void clear() { io.clearScreen(); }
};

// The pixels a line should have: along the longer axis every step, the other
// coordinate rounded with a half going away from the first end (taken as the
// one with the smaller coordinate on the longer axis), clipped to the screen.
Points expectedLine(int x1, int y1, int x2, int y2) {
    // A steep line has its axes swapped, so the loop below can run along x in both cases; the swap
    // is undone when the point is stored.
    bool steep = std::abs(y2 - y1) > std::abs(x2 - x1);
    if (steep) std::swap(x1, y1), std::swap(x2, y2);
    if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2);
    Points points;
    int span = x2 - x1;
    for (int i = 0; i <= span; ++i) {
        // For (0,0) to (4,2) the offsets before rounding are 0, 0.5, 1, 1.5 and 2, giving rows 0,
        // 1, 1, 2 and 2. A span of 0 is a single point and must not be divided by. The product is
        // taken in double because a span of 65535 times a height of 65535 overflows a 32-bit int.
        double offset = span == 0 ? 0 : std::floor(static_cast<double>(i) * std::abs(y2 - y1) / span + 0.5);
        // The offset is rounded without its sign, so a rising line rounds its halves away from the
        // first end just as a falling one does.
        int minor = y1 + (y2 >= y1 ? 1 : -1) * static_cast<int>(offset);
        int x = steep ? minor : x1 + i;
        int y = steep ? x1 + i : minor;
        // Points are dropped only after their place on the full line is known, so clipping cannot
        // shift the rest.
        if (x >= 0 && x < platform::kScreenWidth && y >= 0 && y < platform::kScreenHeight) points.insert({x, y});
    }
    return points;
}

TEST_F(Drawing, PlotRoundsHalfToEvenAndClips) {
    struct Case {
        double x, y;
        int px, py;
    };
    // 2.5 goes down to 2 and 3.5 up to 4, both to the even neighbour. By the same rule -0.5
    // becomes 0 and is still on the screen.
    const Case cases[] = {{2.5, 3.5, 2, 4}, {0.4, 0.6, 0, 1}, {318.5, 198.5, 318, 198}, {-0.5, -0.5, 0, 0},
                          {319.4, 199.4, 319, 199}};
    for (const auto& c : cases) {
        clear();
        io.plotPixel(c.x, c.y, 9);
        EXPECT_EQ(pixelsOf(9), (Points{{c.px, c.py}})) << c.x << "," << c.y;
    }
    // Points off the screen are ignored without a failure. -0.6 rounds to -1, so it is already
    // outside.
    const std::pair<double, double> offScreen[] = {{-1, 0}, {320, 0}, {0, 200}, {0, -1}, {-0.6, 5}, {5000, 5000}};
    clear();
    for (auto [x, y] : offScreen) io.plotPixel(x, y, 9);
    EXPECT_EQ(countPixels(9), 0);
}

TEST_F(Drawing, ColoursOutsideThePaletteAreIllegal) {
    // The check comes after rounding: 255.5 goes to the even 256 and is refused, and -0.6 becomes
    // -1. NaN and 1e30 are illegal as colours, though as coordinates such values overflow.
    const double bad[] = {-1, 256, 255.5, -0.6, std::nan(""), 1e30};
    for (double colour : bad) {
        EXPECT_FAILURE(io.plotPixel(1, 1, colour), "Illegal function call");
        EXPECT_FAILURE(io.drawLine(0, 0, 5, 5, colour), "Illegal function call");
        EXPECT_FAILURE(io.fillBox(0, 0, 5, 5, colour), "Illegal function call");
        EXPECT_FAILURE(io.drawCircle(50, 50, 5, colour), "Illegal function call");
        EXPECT_FAILURE(io.floodFill(50, 50, colour, 1), "Illegal function call");
        EXPECT_FAILURE(io.floodFill(50, 50, 1, colour), "Illegal function call");
    }
    io.plotPixel(1, 1, 254.5);  // rounds to 254
    EXPECT_EQ(pixel(1, 1), 254);
}

TEST_F(Drawing, HugeOrMissingCoordinatesOverflow) {
    // 32768 is the first whole number beyond a signed 16-bit integer.
    const double bad[] = {1e10, -1e10, 32768, std::nan(""), std::numeric_limits<double>::infinity()};
    for (double v : bad) {
        EXPECT_FAILURE(io.plotPixel(v, 0, 1), "Overflow");
        EXPECT_FAILURE(io.drawLine(0, 0, 0, v, 1), "Overflow");
        EXPECT_FAILURE(io.drawCircle(0, 0, v, 1), "Overflow");
    }
    // A radius of -1 fits the number range, so it is refused as a bad argument, not as an
    // overflow.
    EXPECT_FAILURE(io.drawCircle(10, 10, -1, 1), "Illegal function call");
}

TEST_F(Drawing, LinesIncludeBothEndsWhicheverComesFirst) {
    struct Case {
        int x1, y1, x2, y2;
    };
    const Case cases[] = {{10, 10, 20, 10}, {10, 10, 10, 30}, {0, 0, 9, 9},      {5, 5, 5, 5},
                          {0, 0, 10, 3},    {3, 0, 0, 10},    {300, 190, 0, 0},  {0, 199, 319, 0},
                          {0, 0, 4, 2},     {0, 0, 2, 5},     {40, 20, 35, 100}, {160, 100, 319, 101}};
    for (const auto& c : cases) {
        clear();
        io.drawLine(c.x1, c.y1, c.x2, c.y2, 12);
        Points forward = pixelsOf(12);
        EXPECT_EQ(forward, expectedLine(c.x1, c.y1, c.x2, c.y2)) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        EXPECT_TRUE(forward.count({c.x1, c.y1}) && forward.count({c.x2, c.y2}));
        // There is one pixel for each step along the longer axis plus the first: (0,0) to (10,3)
        // has 11.
        EXPECT_EQ(forward.size(), static_cast<std::size_t>(std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1)) + 1));
        clear();
        // Halves round away from one end, so that end has to be chosen by its coordinates. Chosen
        // by argument order, the reversed line would differ.
        io.drawLine(c.x2, c.y2, c.x1, c.y1, 12);
        EXPECT_EQ(pixelsOf(12), forward);
    }
}

TEST_F(Drawing, LinesAreClippedWithoutBending) {
    struct Case {
        int x1, y1, x2, y2;
    };
    // Moving an end to the screen's edge and starting anew from there would change the slope. From
    // (-30000,50) to (30000,60) the visible part is flat on row 55. Two of the lines miss the
    // screen altogether.
    const Case cases[] = {{-100, -100, 400, 400}, {-30000, 50, 30000, 60},  {160, -20000, 170, 20000},
                          {-5, 250, 330, -40},    {-10, -10, -1, -1},       {400, 0, 500, 199},
                          {-32768, -32768, 32767, 32767}, {319, 100, 32767, 101}};
    for (const auto& c : cases) {
        clear();
        io.drawLine(c.x1, c.y1, c.x2, c.y2, 5);
        EXPECT_EQ(pixelsOf(5), expectedLine(c.x1, c.y1, c.x2, c.y2)) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
    clear();
    io.drawLine(-100, -100, 400, 400, 5);
    EXPECT_EQ(countPixels(5), 200);  // (0,0) to (199,199)
}

TEST_F(Drawing, BoxesTakeCornersInEitherOrder) {
    io.drawBox(20, 15, 10, 5, 3);
    Points outline = pixelsOf(3);
    // The box is 11 by 11: two full rows of 11, and two columns of 9 without the corners.
    EXPECT_EQ(outline.size(), 2u * 11 + 2u * 9);
    EXPECT_TRUE(outline.count({10, 5}) && outline.count({20, 15}) && outline.count({10, 15}) && outline.count({20, 5}));
    EXPECT_EQ(pixel(15, 10), 0);
    clear();
    io.drawBox(10, 5, 20, 15, 3);
    EXPECT_EQ(pixelsOf(3), outline);

    clear();
    io.fillBox(12, 8, 10, 6, 4);
    EXPECT_EQ(countPixels(4), 9);
    EXPECT_EQ(pixel(10, 6), 4);
    EXPECT_EQ(pixel(12, 8), 4);
    EXPECT_EQ(pixel(13, 8), 0);
}

TEST_F(Drawing, BoxesAreClipped) {
    io.fillBox(-5, -5, 2, 2, 4);
    EXPECT_EQ(pixelsOf(4), (Points{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}));
    clear();
    io.fillBox(-30000, -30000, 30000, 30000, 4);
    EXPECT_EQ(countPixels(4), platform::kScreenWidth * platform::kScreenHeight);
    clear();
    io.drawBox(-10, 190, 10, 210, 6);  // only the top and right edges are on screen
    // The top edge keeps columns 0 to 10, which is 11 pixels, and the right edge adds rows 191 to
    // 199 below the shared corner, which is 9.
    EXPECT_EQ(pixelsOf(6).size(), 11u + 9u);
    clear();
    io.drawBox(-20, -20, -10, -10, 6);
    EXPECT_EQ(countPixels(6), 0);
}

TEST_F(Drawing, CircleExtentsFollowTheAspect) {
    // The vertical radius is five sixths of the horizontal one: 12 * 5 / 6 = 10.
    io.drawCircle(100, 100, 12, 14);  // vertical radius 10
    Points ring = pixelsOf(14);
    EXPECT_TRUE(ring.count({112, 100}) && ring.count({88, 100}) && ring.count({100, 110}) && ring.count({100, 90}));
    for (auto [x, y] : ring) {
        EXPECT_LE(std::abs(x - 100), 12);
        EXPECT_LE(std::abs(y - 100), 10);
        // Symmetric in both axes.
        EXPECT_TRUE(ring.count({200 - x, y}) && ring.count({x, 200 - y}));
    }
    EXPECT_EQ(pixel(100, 100), 0);
    clear();
    io.drawCircle(50, 50, 0, 14);
    EXPECT_EQ(pixelsOf(14), (Points{{50, 50}}));
}

TEST_F(Drawing, CircleOutlinesHoldAFill) {
    // A single gap in the outline would let the fill run out over the screen, so each radius is
    // tried.
    for (int radius = 1; radius <= 120; ++radius) {
        clear();
        io.drawCircle(160, 100, radius, 15);
        io.floodFill(160, 100, 2, 15);
        // The first row offset the fill may not reach. For radius 7, 35 / 6 is 5 in whole numbers,
        // so the fill may go up to 5 rows from the centre.
        int ry = radius * 5 / 6 + 1;
        for (auto [x, y] : pixelsOf(2)) {
            ASSERT_LT(std::abs(x - 160), radius) << "radius " << radius << " leaked at " << x << "," << y;
            ASSERT_LT(std::abs(y - 100), ry) << "radius " << radius << " leaked at " << x << "," << y;
        }
        ASSERT_EQ(pixel(0, 0), 0) << "radius " << radius;
    }
}

TEST_F(Drawing, ClippedCircleAndTheEdgeHoldAFill) {
    // The centre lies on the last column, so only the left half is drawn and the screen's edge has
    // to close the shape. It reaches left to column 279 and up to about row 52; the points checked
    // for 0 lie outside that.
    io.drawCircle(319, 85, 40, 4);
    io.floodFill(310, 85, 9, 4);
    EXPECT_EQ(pixel(319, 85), 9);
    EXPECT_EQ(pixel(270, 85), 0);
    EXPECT_EQ(pixel(319, 10), 0);
    EXPECT_EQ(pixel(0, 0), 0);
}

TEST_F(Drawing, FloodFillStopsOnlyAtTheBorderColour) {
    io.drawBox(10, 10, 30, 30, 15);
    io.fillBox(15, 15, 20, 20, 7);   // another colour inside is painted over
    io.plotPixel(25, 25, 2);         // as is the paint colour itself
    io.floodFill(12, 12, 2, 15);
    // Inside the border lie columns and rows 11 to 29, 19 each way, and all of it must be painted,
    // whatever colour it had. The border keeps its 2 * 21 + 2 * 19 = 80 pixels.
    EXPECT_EQ(countPixels(2), 19 * 19);
    EXPECT_EQ(countPixels(15), 80);
    EXPECT_EQ(pixel(9, 9), 0);
    EXPECT_EQ(pixel(31, 20), 0);
}

TEST_F(Drawing, FloodFillSpreadsOnlyUpDownLeftAndRight) {
    io.drawLine(0, 0, 199, 199, 15);  // a diagonal: no 4-connected way through
    io.floodFill(300, 10, 3, 15);
    EXPECT_EQ(pixel(1, 0), 3);
    // (0,1) touches the painted (1,0) only at a corner. A fill that took diagonal steps would
    // cross the line here.
    EXPECT_EQ(pixel(0, 1), 0);
    EXPECT_EQ(pixel(0, 199), 0);
    EXPECT_EQ(pixel(319, 199), 3);
}

TEST_F(Drawing, FloodFillEdgeCases) {
    io.plotPixel(50, 50, 15);
    io.floodFill(50, 50, 3, 15);  // starting on the border colour
    EXPECT_EQ(countPixels(3), 0);
    io.floodFill(-1, 50, 3, 15);  // starting off the screen
    EXPECT_EQ(countPixels(3), 0);
    io.floodFill(5, 5, 15, 15);  // the paint may be the border colour
    // Here the paint is also the colour that stops the fill, and the pixel at (50,50) already has
    // it. The fill must still go round that pixel and cover the rest.
    EXPECT_EQ(countPixels(15), platform::kScreenWidth * platform::kScreenHeight);
    clear();
    io.floodFill(5, 5, 8, 1);  // the whole screen, held by its edges
    EXPECT_EQ(countPixels(8), platform::kScreenWidth * platform::kScreenHeight);
}

TEST_F(Drawing, FloodFillCopesWithAMaze) {
    // Every other column a wall with a gap alternating top and bottom: one long
    // winding region, the worst case for a span fill's stack.
    for (int x = 1; x < platform::kScreenWidth; x += 2)
        io.drawLine(x, (x / 2) % 2 ? 1 : 0, x, (x / 2) % 2 ? 199 : 198, 15);
    io.floodFill(0, 0, 6, 15);
    // Wall and paint together must make up the whole screen, so no part of the winding path may be
    // left out.
    EXPECT_EQ(countPixels(6) + countPixels(15), platform::kScreenWidth * platform::kScreenHeight);
}

TEST_F(Drawing, DrawingBumpsTheVersion) {
    auto before = screen().version;
    io.plotPixel(1, 1, 1);
    io.drawLine(0, 0, 1, 1, 1);
    io.floodFill(100, 100, 3, 1);
    // Each drawing call raises the version by one, however many pixels it sets.
    EXPECT_EQ(screen().version, before + 3);
    EXPECT_EQ(io.pointColour(1, 1), 1);
    // Reading off the screen gives 0 and does not fail.
    EXPECT_EQ(io.pointColour(-1, 0), 0);
    EXPECT_EQ(io.pointColour(320, 0), 0);
}

}  // namespace
