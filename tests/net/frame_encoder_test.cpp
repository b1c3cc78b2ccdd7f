// The host's frame encoder, kept from frame to frame: each packet it makes is
// the one a fresh framePacket makes, and a joiner applying them in turn has the
// host's picture after each, through a change of screen mode and back.
#include <gtest/gtest.h>

#include <vector>

#include "platform/net/protocol.h"

namespace platform::net {
namespace {

Screen graphicsWithBall(int x, int y, std::uint8_t colour) {
    Screen screen;
    screen.mode = ScreenMode::graphics;
    screen.pixels.fill(1);
    screen.pixels[static_cast<std::size_t>(y) * kScreenWidth + x] = colour;
    return screen;
}

Screen textSaying(const char* words) {
    Screen screen;
    for (int i = 0; words[i]; ++i) screen.cells[static_cast<std::size_t>(kTextColumns) * 3 + i] = {words[i], 14};
    return screen;
}

TEST(FrameEncoder, MakesFreshPacketsFrameAfterFrame) {
    const std::vector<Screen> frames = {
        graphicsWithBall(10, 20, 40), graphicsWithBall(11, 21, 40), graphicsWithBall(11, 21, 40),
        graphicsWithBall(319, 199, 54), textSaying("Ada 9 - Bo 7"), textSaying("Ada 9 - Bo 8"),
        graphicsWithBall(0, 0, 15),
    };
    FrameEncoder encoder;
    Screen shown;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        const Screen* previous = i == 0 ? nullptr : &frames[i - 1];
        const auto sequence = static_cast<std::uint32_t>(i + 1);
        auto packet = encoder.encode(sequence, frames[i], previous, sequence - 1);
        const std::vector<std::uint8_t> bytes(packet.begin(), packet.end());
        EXPECT_EQ(bytes, framePacket(sequence, frames[i], previous, sequence - 1));
        auto read = readHostPacket(bytes);
        ASSERT_TRUE(read);
        const Screen before = shown;
        ASSERT_EQ(applyFrame(*read, shown, &before), FrameApplied::yes);
        EXPECT_EQ(shown.mode, frames[i].mode);
        if (shown.mode == ScreenMode::graphics) {
            EXPECT_EQ(shown.pixels, frames[i].pixels);
        } else {
            for (std::size_t c = 0; c < shown.cells.size(); ++c) {
                ASSERT_EQ(shown.cells[c].character, frames[i].cells[c].character) << c;
                ASSERT_EQ(shown.cells[c].colour, frames[i].cells[c].colour) << c;
            }
        }
    }
}

}  // namespace
}  // namespace platform::net
