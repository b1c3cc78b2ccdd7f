// The host's frames for its joiners: which picture goes when. A keyframe a
// joiner asked for and a newcomer's first go at once, any other frame waits
// until a display refresh has passed since the one before, a whole one goes
// every couple of seconds, and an unchanged picture is not sent again. Each
// frame is made once for all the joiners.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "platform/net/net_log.h"
#include "platform/net/protocol.h"
#include "platform/screen.h"

namespace platform::net {

// The joiners are sent at most one frame in this long: a 60 Hz display's refresh.
inline constexpr double kFrameIntervalMs = 1000.0 / 60;

class FrameSender {
public:
    explicit FrameSender(const std::unique_ptr<NetLog>& log) : log_(log) {}

    void attach(const Screen& screen) { screen_ = &screen; }
    bool attached() const { return screen_ != nullptr; }

    // No one is there to be sent the picture: whoever comes next is sent a whole one.
    void nobodyWatches() { haveSent_ = false; }
    void wantKeyframe() { keyframeWanted_ = true; }
    bool keyframeWanted() const { return keyframeWanted_; }

    // A changed picture that waits for its interval to pass.
    bool held() const { return screen_ && haveSent_ && pictureChanged(); }
    double dueMs() const { return sentMs_ + kFrameIntervalMs; }
    double sentMs() const { return sentMs_; }

    // The frame to send at `nowMs`, if one goes then (with `atOnce`, without
    // waiting for its interval); it stays valid until the next call.
    std::optional<std::span<const std::uint8_t>> next(double nowMs, bool atOnce);

private:
    bool pictureChanged() const { return screen_->version != sent_->version || screen_->mode != sent_->mode; }

    const std::unique_ptr<NetLog>& log_;
    const Screen* screen_ = nullptr;
    // What the joiners were last sent, which the next frame's rows are compared with.
    std::unique_ptr<Screen> sent_ = std::make_unique<Screen>();
    bool haveSent_ = false;
    FrameEncoder encoder_;
    std::uint32_t frame_ = 0;
    bool keyframeWanted_ = false;
    double sentMs_ = -1e9;
    double keyframeMs_ = -1e9;
};

}  // namespace platform::net
