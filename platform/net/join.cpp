// The joiner's side of network play (join.h). Its own backend's clock is kept
// in step with the real one, so that a headless joiner's script runs at the
// pace of the host it watches.
#include "platform/net/join.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>

#include "platform/net/joiner_frames.h"
#include "platform/net/net_log.h"
#include "platform/net/protocol.h"
#include "platform/net/transport.h"

namespace platform::net {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kConnectTimeoutMs = 5000;
// The second player's keys go out at the end of each step, so its step is short
// enough that a key waits at most a millisecond for it: a key must reach the
// host's game within a frame and 2 ms of being pressed. A watcher's keys go
// nowhere, and its own window's keys can wait longer.
constexpr double kPlayerStepMs = 1;
constexpr double kWatcherStepMs = 4;
constexpr double kNoteEveryMs = 1000;
// A tone is played this long after the host's time for it, so that the next
// one has come before it is due.
constexpr double kToneLeadMs = 30;
constexpr int kLeaveDeliveryMs = 500;
// Each key of the second player's goes again in the recent keys, unreliable,
// beside its own packet and then every kRepeatEveryMs for kRepeatForMs: a
// packet lost on the way, or overtaken by a later one (the control channel
// gives nothing after it until it comes), then costs a few milliseconds
// rather than the control channel's retry, which waits more than a round
// trip. Long enough that its copies outlast a path's worst delay and a few
// losses in a row.
constexpr double kRepeatEveryMs = 5;
constexpr double kRepeatForMs = 150;

[[noreturn]] void endWith(const JoinOptions& options, const std::string& line, int status) {
    std::fprintf(stderr, "%s: %s\n", options.program.c_str(), line.c_str());
    throw ProgramEnd{status};
}

std::string refusalText(Refusal refusal, const JoinOptions& options) {
    switch (refusal) {
        case Refusal::wrongCode:
            return "the host refused the join code";
        case Refusal::full:
            return "the host has no room for another joiner";
        case Refusal::tooManyTries:
            return "the host refuses this address for a while after too many wrong codes";
        case Refusal::versionDiffers:
            return "the host runs another version of " + options.game;
    }
    return "the host refused to let this computer join";
}

// The host's answer to the hello: the seat it gives, or the end of the run.
// The backend's clock starts after it, so that a headless joiner's script
// counts from the moment it is in the game.
Role waitForWelcome(Transport& transport, const JoinOptions& options) {
    const auto asked = Clock::now();
    for (;;) {
        const double waited = std::chrono::duration<double, std::milli>(Clock::now() - asked).count();
        if (waited >= kConnectTimeoutMs) endWith(options, "no welcome from the host", 1);
        auto event = transport.poll(static_cast<int>(kConnectTimeoutMs - waited) + 1);
        if (!event) continue;
        // A host of the version before drops a hello it cannot read, unanswered.
        if (event->kind == TransportEvent::Kind::disconnected)
            endWith(options, "the host let go of this computer before its welcome: it may run an older version of " +
                                 options.game, 1);
        if (event->kind != TransportEvent::Kind::received || event->channel != kControlChannel) continue;
        auto packet = readHostPacket(event->data);
        if (packet && packet->kind == HostKind::refused) endWith(options, refusalText(packet->refusal, options), 1);
        if (packet && packet->kind == HostKind::welcome) return packet->role;
    }
}

// A joiner let in: shows the host's frames, plays its tones, sends this
// computer's keys when it plays, and notes the link's state once a second.
class Joiner {
public:
    Joiner(Backend& backend, std::unique_ptr<Transport> transport, PeerId host, std::uint32_t sequence, Role role,
           const JoinOptions& options)
        : backend_(backend),
          transport_(std::move(transport)),
          host_(host),
          sequence_(sequence),
          role_(role),
          options_(options),
          where_(options.host + ":" + std::to_string(options.port)) {
        backend_.attach(*screen_);
        started_ = Clock::now();
        // The moment the backend's clock starts from, which a scripted key's time counts from.
        noteIn(log_, "joined", 0);
    }

    // A run ended on this side (its window closed, its script done) tells
    // the host as it goes.
    [[noreturn]] void run() {
        try {
            play();
        } catch (const ProgramEnd&) {
            if (linked_) leave();
            throw;
        }
    }

private:
    [[noreturn]] void play() {
        for (;;) {
            stepMs_ += role_ == Role::player ? kPlayerStepMs : kWatcherStepMs;
            takeHostsPackets();
            if (transport_->silentMs(host_) >= kSilenceTimeoutMs) hostGone("the link to the host was lost", 1);
            showLinkNote();
            backend_.sleepUntil(std::max(backend_.nowMs(), stepMs_));
            // The keys gathered in the backend's wait go out before the next one.
            sendKeys();
            transport_->flush();
        }
    }

    [[noreturn]] void hostGone(const std::string& line, int status) {
        linked_ = false;
        endWith(options_, line, status);
    }

    // The quit goes before the link is let go; the host's answer to that is
    // waited for a while, so that a path that loses some has a few tries.
    void leave() {
        transport_->send(host_, kControlChannel, true, quitPacket(sequence_++));
        transport_->disconnect(host_);
        transport_->flush();
        const auto giveUp = Clock::now() + std::chrono::milliseconds(kLeaveDeliveryMs);
        while (Clock::now() < giveUp)
            if (auto event = transport_->poll(10); event && event->kind == TransportEvent::Kind::disconnected) return;
    }

    double realMs() const { return std::chrono::duration<double, std::milli>(Clock::now() - started_).count(); }

    // What the host sent until the step's end.
    void takeHostsPackets() {
        while (auto event = transport_->poll(stepMs_ - realMs())) {
            if (event->kind == TransportEvent::Kind::disconnected) hostGone("the link to the host was lost", 1);
            if (event->kind == TransportEvent::Kind::received)
                if (auto packet = readHostPacket(event->data)) take(*packet);
            if (realMs() >= stepMs_) break;
        }
    }

    void take(const HostPacket& packet) {
        switch (packet.kind) {
            case HostKind::welcome:
                role_ = packet.role;
                return;
            case HostKind::refused:
                hostGone(refusalText(packet.refusal, options_), 1);
            case HostKind::end:
                hostGone("the host ended the game", 0);
            case HostKind::remoteInput:  // this computer's keys go as they are; the host picks
                return;
            case HostKind::tone:
                play(packet);
                return;
            case HostKind::frame:
                show(packet);
                return;
            case HostKind::piece:
                if (auto whole = pieces_.take(packet)) {
                    auto frame = readHostPacket(*whole);
                    if (frame && frame->kind == HostKind::frame && frame->frame == packet.frame) show(*frame);
                }
                return;
        }
    }

    void play(const HostPacket& tone) {
        if (!toneOffsetMs_) toneOffsetMs_ = backend_.nowMs() + kToneLeadMs - tone.startMs;
        const double start = std::max(tone.startMs + *toneOffsetMs_, std::max(toneEndMs_, backend_.nowMs()));
        backend_.sound(start, tone.durationMs, tone.frequencyHz);
        char line[96];
        std::snprintf(line, sizeof line, "network tone %g %g", tone.frequencyHz, tone.durationMs);
        backend_.record(line);
        toneEndMs_ = start + tone.durationMs;
    }

    // A frame shown is acknowledged, so that the host makes the next ones
    // against it; one that cannot show is let go, as the acknowledgements
    // tell the host what the next one can be made against.
    void show(const HostPacket& frame) {
        if (!frames_.show(frame, *screen_)) {
            // The picture on screen sent again: its acknowledgement was lost.
            if (frames_.shown() == frame.frame)
                transport_->send(host_, kFrameChannel, false, acknowledgementPacket(frame.frame));
            return;
        }
        transport_->send(host_, kFrameChannel, false, acknowledgementPacket(frame.frame));
        // Handed to the backend at once, rather than at the end of the step.
        backend_.sleepUntil(backend_.nowMs());
        noteIn(log_, "frame-shown", frame.frame);
    }

    void showLinkNote() {
        if (realMs() - noteMs_ < kNoteEveryMs) return;
        noteMs_ = realMs();
        backend_.showNote(where_ + ", " + std::to_string(transport_->roundTripMs(host_)) + " ms" +
                          (role_ == Role::watcher ? ", watching" : ""));
    }

    void sendKeys() {
        bool sent = false;
        for (const KeyEvent& key : backend_.takeKeyEvents()) {
            if (role_ != Role::player || key.code.empty() || key.code.size() > kLongestKeyCode) continue;
            noteIn(log_, "key-sent", sequence_);
            transport_->send(host_, kControlChannel, true, keyPacket(sequence_, key.pressed, key.code));
            recentKeys_.push_back({{sequence_, key.pressed, key.code}, realMs()});
            ++sequence_;
            sent = true;
        }
        sendRecentKeys(sent);
    }

    // The keys of the last kRepeatForMs, at most kMostRecentKeys of the newest.
    void sendRecentKeys(bool newKeys) {
        const double now = realMs();
        while (!recentKeys_.empty() && now - recentKeys_.front().sentMs > kRepeatForMs) recentKeys_.pop_front();
        while (recentKeys_.size() > kMostRecentKeys) recentKeys_.pop_front();
        if (recentKeys_.empty() || (!newKeys && now - repeatedMs_ < kRepeatEveryMs)) return;
        repeatedMs_ = now;
        std::vector<NumberedKey> keys;
        for (const RecentKey& recent : recentKeys_) keys.push_back(recent.key);
        transport_->send(host_, kFrameChannel, false, recentKeysPacket(keys));
    }

    struct RecentKey {
        NumberedKey key;
        double sentMs = 0;
    };

    Backend& backend_;
    std::unique_ptr<Transport> transport_;
    PeerId host_;
    std::uint32_t sequence_;
    Role role_;
    const JoinOptions& options_;
    const std::string where_;
    const std::unique_ptr<NetLog>& log_ = options_.log;
    std::unique_ptr<Screen> screen_ = std::make_unique<Screen>();
    Clock::time_point started_;
    double stepMs_ = 0;
    JoinerFrames frames_;
    FramePieces pieces_;
    bool linked_ = true;
    std::optional<double> toneOffsetMs_;  // the host's tone time to this backend's
    double toneEndMs_ = 0;
    double noteMs_ = -kNoteEveryMs;
    std::deque<RecentKey> recentKeys_;
    double repeatedMs_ = 0;
};

}  // namespace

void runJoiner(Backend& backend, const JoinOptions& options) {
    PeerId host = 0;
    std::string error;
    bool noRoom = false;
    std::unique_ptr<Transport> transport =
        connectTo(options.host, options.port, kConnectTimeoutMs, host, error, &noRoom);
    if (!transport) endWith(options, noRoom ? refusalText(Refusal::full, options) : error, 1);
    std::uint32_t sequence = 0;
    transport->send(host, kControlChannel, true, helloPacket(sequence++, options.code));
    transport->flush();
    const Role role = waitForWelcome(*transport, options);
    Joiner(backend, std::move(transport), host, sequence, role, options).run();
}

}  // namespace platform::net
