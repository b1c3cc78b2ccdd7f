// The pixel shapes of the graphics screen; see raster.h. Public shapes clip
// first; the helpers below them trust their callers to have done so.
#include "platform/services/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace platform::raster {

namespace {

bool onScreen(int x, int y) { return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight; }

void set(Screen& screen, int x, int y, std::uint8_t colour) {
    screen.pixels[y * kScreenWidth + x] = colour;
}

void setIfOnScreen(Screen& screen, int x, int y, std::uint8_t colour) {
    if (onScreen(x, y)) set(screen, x, y, colour);
}

// Steps along the major axis from (major1, minor1) to (major2, minor2), where
// major1 <= major2 and the minor distance is at most the major one, and sets
// each pixel whose major coordinate lies within [majorLow, majorHigh]. `plotAt`
// receives (major, minor). The minor coordinate is the exact one rounded, a half
// going away from the start.
template <typename PlotAt>
void stepLine(int major1, int minor1, int major2, int minor2, int majorLow, int majorHigh, PlotAt plotAt) {
    long long span = major2 - major1;
    long long rise = std::llabs(static_cast<long long>(minor2) - minor1);
    int step = minor2 >= minor1 ? 1 : -1;
    long long first = std::max<long long>(0, static_cast<long long>(majorLow) - major1);
    long long last = std::min<long long>(span, static_cast<long long>(majorHigh) - major1);
    if (first > last) return;
    if (span == 0) {
        plotAt(major1, minor1);
        return;
    }
    // minor offset at step i = floor((2 i rise + span) / (2 span)), kept as a
    // quotient and a remainder so that the loop needs no division.
    long long numerator = 2 * first * rise + span;
    long long offset = numerator / (2 * span);
    long long remainder = numerator % (2 * span);
    for (long long i = first; i <= last; ++i) {
        plotAt(static_cast<int>(major1 + i), static_cast<int>(minor1 + step * offset));
        remainder += 2 * rise;
        if (remainder >= 2 * span) {
            remainder -= 2 * span;
            ++offset;
        }
    }
}

// The pixel nearest to a real coordinate, a half going up; monotonic, so that
// neighbouring points of a curve never land two pixels apart.
int nearestPixel(double value) { return static_cast<int>(std::floor(value + 0.5)); }

void plotMirrored(Screen& screen, int cx, int cy, int dx, int dy, std::uint8_t colour) {
    setIfOnScreen(screen, cx + dx, cy + dy, colour);
    setIfOnScreen(screen, cx - dx, cy + dy, colour);
    setIfOnScreen(screen, cx + dx, cy - dy, colour);
    setIfOnScreen(screen, cx - dx, cy - dy, colour);
}

}  // namespace

void plot(Screen& screen, int x, int y, std::uint8_t colour) { setIfOnScreen(screen, x, y, colour); }

void line(Screen& screen, int x1, int y1, int x2, int y2, std::uint8_t colour) {
    long long dx = std::llabs(static_cast<long long>(x2) - x1);
    long long dy = std::llabs(static_cast<long long>(y2) - y1);
    if (dx >= dy) {
        if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2);
        stepLine(x1, y1, x2, y2, 0, kScreenWidth - 1, [&](int x, int y) {
            if (y >= 0 && y < kScreenHeight) set(screen, x, y, colour);
        });
    } else {
        if (y1 > y2) std::swap(x1, x2), std::swap(y1, y2);
        stepLine(y1, x1, y2, x2, 0, kScreenHeight - 1, [&](int y, int x) {
            if (x >= 0 && x < kScreenWidth) set(screen, x, y, colour);
        });
    }
}

void filledBox(Screen& screen, int x1, int y1, int x2, int y2, std::uint8_t colour) {
    int left = std::max(std::min(x1, x2), 0);
    int right = std::min(std::max(x1, x2), kScreenWidth - 1);
    int top = std::max(std::min(y1, y2), 0);
    int bottom = std::min(std::max(y1, y2), kScreenHeight - 1);
    if (left > right || top > bottom) return;
    for (int y = top; y <= bottom; ++y) {
        auto row = screen.pixels.begin() + y * kScreenWidth;
        std::fill(row + left, row + right + 1, colour);
    }
}

void box(Screen& screen, int x1, int y1, int x2, int y2, std::uint8_t colour) {
    filledBox(screen, x1, y1, x2, y1, colour);
    filledBox(screen, x1, y2, x2, y2, colour);
    filledBox(screen, x1, y1, x1, y2, colour);
    filledBox(screen, x2, y1, x2, y2, colour);
}

void circle(Screen& screen, int cx, int cy, int radius, std::uint8_t colour) {
    if (radius <= 0) {
        plot(screen, cx, cy, colour);
        return;
    }
    // One quarter, mirrored into the other three: sweeping x gives the flat
    // parts without gaps, sweeping y the steep parts; together they close.
    double rx = radius;
    double ry = radius * 5.0 / 6.0;
    for (int dx = 0; dx <= radius; ++dx) {
        double t = dx / rx;
        plotMirrored(screen, cx, cy, dx, nearestPixel(ry * std::sqrt(std::max(0.0, 1 - t * t))), colour);
    }
    for (int dy = 0; dy <= static_cast<int>(ry); ++dy) {
        double t = dy / ry;
        plotMirrored(screen, cx, cy, nearestPixel(rx * std::sqrt(std::max(0.0, 1 - t * t))), dy, colour);
    }
}

void FloodFiller::startGeneration() {
    if (marks_.empty()) marks_.assign(kScreenWidth * kScreenHeight, 0);
    if (++generation_ == 0) {  // wrapped: forget every old mark
        std::fill(marks_.begin(), marks_.end(), 0);
        generation_ = 1;
    }
}

// Seeds the start of every run of unvisited, non-border pixels of row y
// within [left, right].
void FloodFiller::pushRuns(const Screen& screen, int left, int right, int y, std::uint8_t border) {
    if (y < 0 || y >= kScreenHeight) return;
    bool inRun = false;
    for (int x = left; x <= right; ++x) {
        bool open = screen.pixel(x, y) != border && !visited(x, y);
        if (open && !inRun) seeds_.push_back({x, y});
        inRun = open;
    }
}

void FloodFiller::fill(Screen& screen, int x, int y, std::uint8_t paint, std::uint8_t border) {
    if (!onScreen(x, y) || screen.pixel(x, y) == border) return;
    startGeneration();
    seeds_.clear();
    seeds_.push_back({x, y});
    while (!seeds_.empty()) {
        Seed seed = seeds_.back();
        seeds_.pop_back();
        if (visited(seed.x, seed.y) || screen.pixel(seed.x, seed.y) == border) continue;
        int left = seed.x;
        while (left > 0 && screen.pixel(left - 1, seed.y) != border && !visited(left - 1, seed.y)) --left;
        int right = seed.x;
        while (right < kScreenWidth - 1 && screen.pixel(right + 1, seed.y) != border &&
               !visited(right + 1, seed.y))
            ++right;
        for (int i = left; i <= right; ++i) {
            marks_[seed.y * kScreenWidth + i] = generation_;
            set(screen, i, seed.y, paint);
        }
        pushRuns(screen, left, right, seed.y - 1, border);
        pushRuns(screen, left, right, seed.y + 1, border);
    }
}

}  // namespace platform::raster
