// The host's side of network play (host.h). Everything runs on the game's
// thread, in the calls the game makes anyway: each one that may wait also
// reads the joiners' packets, and the picture goes out when it changed at the
// moments the window would show it: as the game starts to wait, and from a
// poll only when the game has gone on busy for a while (a poll in the middle
// of a frame would send a picture half drawn). Each frame is made once for
// all the joiners and sent at once. A joiner's window, like the host's, shows
// at most one picture a display refresh, so a picture that comes sooner after
// the last one sent is held back and goes when its interval has passed, from
// the middle of the wait if need be: the newest picture, whole, and no more
// datagrams than a window can show.
#include "platform/net/host.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "platform/net/net_log.h"
#include "platform/net/protocol.h"
#include "platform/pacing/wait_policy.h"

namespace platform::net {
namespace {

using Clock = std::chrono::steady_clock;

// A peer that has not given the code by then is let go.
constexpr double kHelloWithinMs = 3000;
// Packets read from one peer a second; the rest are thrown away unread.
constexpr int kPacketsPerSecond = 250;
// This many wrong codes from one address within kStrikeWindowMs refuse it for kBlockMs.
constexpr int kStrikesToBlock = 5;
constexpr double kStrikeWindowMs = 60000;
constexpr double kBlockMs = 60000;
constexpr std::size_t kAddressesKept = 1024;
constexpr double kKeyframeEveryMs = 2000;
// A poll sends the picture only after the game has gone this long without
// waiting, as the window's does.
constexpr double kBusyFrameMs = 8;
// The joiners are sent at most one frame in this long: a 60 Hz display's refresh.
constexpr double kFrameIntervalMs = 1000.0 / 60;
constexpr double kLongestPacingWaitMs = 5;
// What a poll and an idle wait at most for the real clock, when it paces.
constexpr double kPolledWaitMs = 1;
constexpr double kIdleWaitMs = 10;
constexpr int kEventsPerService = 512;
// The second player's keys, apart from the host's own keypad 8 and 2 for the
// held-key repeat.
constexpr int kRemoteUpId = 0x10000 + '8';
constexpr int kRemoteDownId = 0x10000 + '2';
constexpr std::size_t kLongestName = 40;
constexpr int kEndDeliveryMs = 1500;

struct Peer {
    std::uint32_t address = 0;
    double connectedMs = 0;
    bool welcomed = false;
    Role role = Role::watcher;
    std::uint32_t nextSequence = 0;
    double rateSecondMs = 0;
    int packetsThisSecond = 0;
};

struct Strikes {
    int count = 0;
    double firstMs = 0;
    double blockedUntilMs = 0;
};

// What a joiner's key gives the game, given what the game wants; nothing when
// it gives nothing.
std::optional<std::string> remoteKeyFor(RemoteInput remote, const std::string& key) {
    if (remote == RemoteInput::paddle) {
        if (key == "8" || key == std::string("\0H", 2)) return "8";
        if (key == "2" || key == std::string("\0P", 2)) return "2";
        return std::nullopt;
    }
    if (remote == RemoteInput::typing && key.size() == 1) {
        const unsigned char c = static_cast<unsigned char>(key[0]);
        if ((c >= 0x20 && c < 0x7f) || c == '\b' || c == '\r') return key;
    }
    return std::nullopt;
}

// The key script's word for a key the second player may give.
std::string scriptNameOf(const std::string& code) {
    if (code == "\r") return "Enter";
    if (code == "\b") return "Backspace";
    if (code == " ") return "Space";
    return code;
}

class HostBackend final : public Backend {
public:
    HostBackend(Backend& inner, std::unique_ptr<Transport> transport, HostOptions options)
        : inner_(inner), transport_(std::move(transport)), options_(std::move(options)), started_(Clock::now()) {
        paceOffsetMs_ = inner_.nowMs();
    }

    void attach(const Screen& screen) override {
        screen_ = &screen;
        inner_.attach(screen);
    }
    double nowMs() override { return inner_.nowMs(); }
    void sleepUntil(double deadlineMs) override {
        sendFrame();
        if (pacedByRealClock()) {
            // A clock that fell behind the real one catches up, as a real one would.
            waitForRealClock(deadlineMs, false);
            inner_.sleepUntil(std::max(deadlineMs, pacedRealMs()));
        } else {
            sendHeldFrameBefore(deadlineMs);
            inner_.sleepUntil(deadlineMs);
            service(0);
        }
        waitEnded();
    }
    void polled() override {
        if (pacedByRealClock()) {
            // Only a key loop that spins waits for the real clock, as a real
            // backend naps only then; a poll amid the game's work lets the
            // virtual clock catch up with the real one and goes on.
            const bool spinning = waits_.spinning(realMs(), !remoteKeys_.empty());
            if (spinning)
                waitForRealClock(inner_.nowMs() + kPolledWaitMs, true);
            else
                service(0);
            inner_.sleepUntil(std::max(inner_.nowMs(), pacedRealMs()));
            waits_.polled(realMs(), spinning);
        } else {
            inner_.polled();
            service(0);
        }
        if (realMs() - std::max(waitEndedMs_, frameSentMs_) >= kBusyFrameMs) sendFrame();
    }
    void idle() override {
        if (!remoteKeys_.empty()) return;
        sendFrame();
        if (pacedByRealClock()) {
            waitForRealClock(inner_.nowMs() + kIdleWaitMs, true);
            inner_.sleepUntil(std::max(inner_.nowMs(), pacedRealMs()));
        } else if (!sendHeldFrameBefore(inner_.nowMs() + kIdleWaitMs)) {
            inner_.idle();
            service(0);
        }
        waitEnded();
    }
    std::vector<KeyEvent> takeKeyEvents() override {
        // The game had the Enter and still reads a line: what came after it is typing too.
        if (enterTaken_ && remote_ == RemoteInput::typing) takeKeysAfterEnter();
        std::vector<KeyEvent> keys = inner_.takeKeyEvents();
        for (KeyEvent& key : remoteKeys_) {
            // Logged as the game takes it, so that a local run whose script
            // presses it then plays the same game.
            if (options_.recordNotes && key.pressed) inner_.record("network key " + scriptNameOf(key.code));
            if (afterEnter_ && key.pressed && key.code == "\r") enterTaken_ = true;
            keys.push_back(std::move(key));
        }
        remoteKeys_.clear();
        for (std::uint32_t number : remoteKeyNumbers_) noteIn(log_, "key-taken", number);
        remoteKeyNumbers_.clear();
        return keys;
    }
    void sound(double startMs, double durationMs, double frequencyHz) override {
        inner_.sound(startMs, durationMs, frequencyHz);
        broadcast(kControlChannel, tonePacket(startMs, durationMs, frequencyHz));
    }
    double secondsSinceMidnight() override { return inner_.secondsSinceMidnight(); }
    void record(const std::string& event) override { inner_.record(event); }
    void inputWanted(const InputWanted& wanted) override {
        if (wanted.remote != remote_) {
            letGoOfRemoteKeys();
            if (wanted.remote == RemoteInput::typing) typedName_.clear();
        }
        remote_ = wanted.remote;
        if (afterEnter_ && remote_ != RemoteInput::none) takeKeysAfterEnter();
        inner_.inputWanted(wanted);
    }
    void showNote(const std::string& note) override { inner_.showNote(note); }
    void finish(int status) override {
        sendFrame(true);
        for (auto& [id, peer] : peers_) {
            transport_->send(id, kControlChannel, true, endPacket(status));
            transport_->disconnect(id);
        }
        transport_->flush();
        // Until every joiner has taken the end (its disconnection, which
        // follows the end, has come back), or long enough for a few tries
        // over a slow path that loses some.
        const std::size_t ending = peers_.size();
        std::size_t ended = 0;
        const auto giveUp = Clock::now() + std::chrono::milliseconds(kEndDeliveryMs);
        while (ended < ending && Clock::now() < giveUp)
            if (auto event = transport_->poll(10); event && event->kind == TransportEvent::Kind::disconnected) ++ended;
        inner_.finish(status);
    }

private:
    double realMs() const {
        if (options_.realClockMs) return options_.realClockMs();
        return std::chrono::duration<double, std::milli>(Clock::now() - started_).count();
    }

    bool pacedByRealClock() const { return options_.virtualClock; }
    void waitEnded() {
        waitEndedMs_ = realMs();
        waits_.waited(waitEndedMs_);
    }
    double pacedRealMs() const { return realMs() + paceOffsetMs_; }

    // A virtual clock waits here for the real one, and the joiners are heard
    // meanwhile (a new one is sent the picture at once, a picture held back
    // when it is due); a wait for keys ends early when a joiner's key comes.
    void waitForRealClock(double untilMs, bool untilKey) {
        for (;;) {
            if (keyframeWanted_ || frameHeld()) sendFrame();
            const double ahead = untilMs - pacedRealMs();
            if (ahead <= 0 || (untilKey && !remoteKeys_.empty())) return;
            double waitMs = std::min(ahead, kLongestPacingWaitMs);
            if (frameHeld()) waitMs = std::min(waitMs, std::max(0.0, frameDueMs() - realMs()));
            service(static_cast<int>(waitMs) + 1);
        }
    }

    // A picture held back that falls due before the inner backend's deadline
    // goes then: the inner backend sleeps to that moment, and the caller
    // sleeps on to its deadline, on the same clock, so the pace is kept.
    bool sendHeldFrameBefore(double deadlineMs) {
        if (!frameHeld()) return false;
        const double dueMs = inner_.nowMs() + frameDueMs() - realMs();
        if (dueMs >= deadlineMs) return false;
        inner_.sleepUntil(dueMs);
        service(0);
        sendFrame(true);
        return true;
    }

    void service(int waitMs) {
        for (int i = 0; i < kEventsPerService; ++i) {
            auto event = transport_->poll(i == 0 ? waitMs : 0);
            if (!event) break;
            handle(*event);
        }
        dropSilentPeers();
    }

    void handle(TransportEvent& event) {
        using Kind = TransportEvent::Kind;
        if (event.kind == Kind::connected) {
            const double now = realMs();
            auto strikes = strikes_.find(event.address);
            if (strikes != strikes_.end() && strikes->second.blockedUntilMs > now) {
                refuse(event.peer, Refusal::tooManyTries);
                return;
            }
            Peer peer;
            peer.address = event.address;
            peer.connectedMs = now;
            peer.rateSecondMs = now;
            peers_[event.peer] = peer;
            return;
        }
        auto found = peers_.find(event.peer);
        if (found == peers_.end()) return;
        if (event.kind == Kind::disconnected) {
            forget(found, "left");
            return;
        }
        Peer& peer = found->second;
        const double now = realMs();
        if (now - peer.rateSecondMs >= 1000) {
            peer.rateSecondMs = now;
            peer.packetsThisSecond = 0;
        }
        if (++peer.packetsThisSecond > kPacketsPerSecond) return;
        auto packet = event.channel == kControlChannel ? readJoinerPacket(event.data, peer.nextSequence) : std::nullopt;
        if (!packet) {
            drop(found, "was dropped");
            return;
        }
        ++peer.nextSequence;
        if (!peer.welcomed) {
            if (packet->kind != JoinerKind::hello) {
                drop(found, "was dropped");
                return;
            }
            greet(found, packet->code);
            return;
        }
        switch (packet->kind) {
            case JoinerKind::hello:
                drop(found, "was dropped");
                return;
            case JoinerKind::keyframeWanted:
                keyframeWanted_ = true;
                return;
            case JoinerKind::key:
                if (peer.role == Role::player) takeRemoteKey({packet->pressed, packet->key, peer.nextSequence - 1});
                return;
        }
    }

    void greet(std::map<PeerId, Peer>::iterator found, const std::string& code) {
        Peer& peer = found->second;
        if (!sameCode(code, options_.code)) {
            strike(peer.address);
            refuse(found->first, Refusal::wrongCode);
            peers_.erase(found);
            return;
        }
        const bool playerTaken = std::any_of(peers_.begin(), peers_.end(), [](const auto& entry) {
            return entry.second.welcomed && entry.second.role == Role::player;
        });
        if (playerTaken && watchers() >= kMaxWatchers) {
            refuse(found->first, Refusal::full);
            peers_.erase(found);
            return;
        }
        peer.welcomed = true;
        peer.role = playerTaken ? Role::watcher : Role::player;
        transport_->send(found->first, kControlChannel, true, welcomePacket(peer.role));
        if (peer.role == Role::player) {
            secondPlayer_ = true;
            typedName_.clear();
            nameDone_ = false;
        }
        keyframeWanted_ = true;
        tellNote("");
    }

    void refuse(PeerId id, Refusal refusal) {
        transport_->send(id, kControlChannel, true, refusedPacket(refusal));
        transport_->disconnect(id);
    }

    void strike(std::uint32_t address) {
        const double now = realMs();
        if (strikes_.size() >= kAddressesKept) {
            for (auto it = strikes_.begin(); it != strikes_.end();)
                it = now - it->second.firstMs > kStrikeWindowMs && it->second.blockedUntilMs <= now ? strikes_.erase(it)
                                                                                                     : std::next(it);
            if (strikes_.size() >= kAddressesKept) strikes_.erase(strikes_.begin());
        }
        Strikes& strikes = strikes_[address];
        if (now - strikes.firstMs > kStrikeWindowMs) strikes = {0, now, strikes.blockedUntilMs};
        if (++strikes.count >= kStrikesToBlock) {
            strikes.blockedUntilMs = now + kBlockMs;
            strikes.count = 0;
        }
    }

    // A stranger that never gave the code, and a joiner gone silent, ENet's
    // pings and acknowledgements included, are let go.
    void dropSilentPeers() {
        const double now = realMs();
        for (auto it = peers_.begin(); it != peers_.end();) {
            auto next = std::next(it);
            if (!it->second.welcomed && now - it->second.connectedMs > kHelloWithinMs) {
                transport_->disconnect(it->first);
                peers_.erase(it);
            } else if (it->second.welcomed && transport_->silentMs(it->first) >= kSilenceTimeoutMs) {
                drop(it, "left");
            }
            it = next;
        }
    }

    void drop(std::map<PeerId, Peer>::iterator found, const char* what) {
        transport_->disconnect(found->first);
        forget(found, what);
    }

    void forget(std::map<PeerId, Peer>::iterator found, const char* what) {
        const bool welcomed = found->second.welcomed;
        const bool player = welcomed && found->second.role == Role::player;
        peers_.erase(found);
        if (!welcomed) return;
        if (player) {
            forgetKeysAfterEnter();
            letGoOfRemoteKeys();
            secondPlayer_ = false;
            tellNote(std::string("second player ") + what);
        } else {
            tellNote(std::string("a watcher ") + what);
        }
    }

    int watchers() const {
        return static_cast<int>(std::count_if(peers_.begin(), peers_.end(), [](const auto& entry) {
            return entry.second.welcomed && entry.second.role == Role::watcher;
        }));
    }

    // A key from the second player, numbered as it came (for the network log).
    struct RemoteKey {
        bool pressed = false;
        std::string key;
        std::uint32_t number = 0;
    };

    void takeRemoteKey(RemoteKey remote) {
        if (afterEnter_) {
            keysAfterEnter_.push_back(std::move(remote));
            return;
        }
        const bool pressed = remote.pressed;
        const std::string& key = remote.key;
        auto given = remoteKeyFor(remote_, key);
        if (!given) return;
        if (remote_ == RemoteInput::typing && pressed && !nameDone_) {
            const char c = (*given)[0];
            if (c == '\r') {
                nameDone_ = !typedName_.empty();
            } else if (c == '\b') {
                if (!typedName_.empty()) typedName_.pop_back();
            } else if (typedName_.size() < kLongestName) {
                typedName_ += c;
            }
            if (nameDone_) tellNote("");
        }
        const int id = remote_ == RemoteInput::paddle ? (*given == "8" ? kRemoteUpId : kRemoteDownId)
                                                     : 0x20000 + static_cast<unsigned char>((*given)[0]);
        if (pressed)
            held_.insert(id);
        else if (!held_.erase(id))
            return;  // a release of what the game never saw pressed
        remoteKeys_.push_back({pressed, *given, id, inner_.nowMs()});
        remoteKeyNumbers_.push_back(remote.number);
        // What comes after an Enter that ends a line waits until the game has
        // it and wants something again (the paddle, say): given meanwhile it
        // would be read as more typing, and an Up lost.
        if (remote_ == RemoteInput::typing && pressed && *given == "\r") afterEnter_ = true;
    }

    void takeKeysAfterEnter() {
        afterEnter_ = enterTaken_ = false;
        for (auto& remote : std::exchange(keysAfterEnter_, {})) takeRemoteKey(std::move(remote));
    }

    void forgetKeysAfterEnter() {
        afterEnter_ = enterTaken_ = false;
        keysAfterEnter_.clear();
    }

    void letGoOfRemoteKeys() {
        for (int id : held_) {
            std::string code = id == kRemoteUpId ? "8" : id == kRemoteDownId ? "2" : std::string(1, char(id & 0xff));
            remoteKeys_.push_back({false, code, id, inner_.nowMs()});
        }
        held_.clear();
    }

    void tellNote(const std::string& event) {
        std::string note;
        if (secondPlayer_) note = nameDone_ ? typedName_ : "second player joined";
        if (!event.empty()) note = event;
        const int watching = watchers();
        if (watching > 0) note += (note.empty() ? "" : ", ") + std::to_string(watching) + " watching";
        showNote(note);
        if (options_.recordNotes) inner_.record("network " + (note.empty() ? std::string("alone") : note));
    }

    bool anyoneWelcomed() const {
        return std::any_of(peers_.begin(), peers_.end(), [](const auto& e) { return e.second.welcomed; });
    }

    bool pictureChanged() const { return screen_->version != sent_->version || screen_->mode != sent_->mode; }

    // A changed picture that waits for its interval to pass.
    bool frameHeld() const { return screen_ && haveSent_ && anyoneWelcomed() && pictureChanged(); }

    double frameDueMs() const { return frameSentMs_ + kFrameIntervalMs; }

    // A keyframe a joiner asked for, a newcomer's first and, with atOnce, the
    // last go at once; any other waits for its interval.
    void sendFrame(bool atOnce = false) {
        if (!screen_) return;
        if (!anyoneWelcomed()) {
            haveSent_ = false;
            return;
        }
        const double now = realMs();
        const bool wanted = keyframeWanted_ || !haveSent_;
        if (!wanted && !atOnce && now < frameDueMs()) return;
        const bool keyframe = wanted || now - keyframeMs_ >= kKeyframeEveryMs;
        if (!keyframe && !pictureChanged()) return;
        noteIn(log_, "frame-sent", frame_ + 1);
        auto packet = encoder_.encode(++frame_, *screen_, keyframe ? nullptr : sent_.get());
        if (keyframe) keyframeMs_ = now;
        keyframeWanted_ = false;
        frameSentMs_ = now;
        *sent_ = *screen_;
        haveSent_ = true;
        broadcast(kFrameChannel, packet, false);
        transport_->flush();
    }

    void broadcast(int channel, std::span<const std::uint8_t> packet, bool reliable = true) {
        for (auto& [id, peer] : peers_)
            if (peer.welcomed) transport_->send(id, channel, reliable, packet);
    }

    Backend& inner_;
    std::unique_ptr<Transport> transport_;
    HostOptions options_;
    Clock::time_point started_;
    const Screen* screen_ = nullptr;
    std::map<PeerId, Peer> peers_;
    std::map<std::uint32_t, Strikes> strikes_;
    RemoteInput remote_ = RemoteInput::none;
    std::vector<KeyEvent> remoteKeys_;
    std::set<int> held_;
    bool afterEnter_ = false;  // the second player's Enter ended a line, the game has not moved on
    bool enterTaken_ = false;  // ... and the game has taken it
    std::vector<RemoteKey> keysAfterEnter_;
    double paceOffsetMs_ = 0;
    bool secondPlayer_ = false;
    bool nameDone_ = false;
    std::string typedName_;
    // What the joiners were last sent, which the next frame's rows are compared with.
    std::unique_ptr<Screen> sent_ = std::make_unique<Screen>();
    bool haveSent_ = false;
    FrameEncoder encoder_;
    std::uint32_t frame_ = 0;
    bool keyframeWanted_ = false;
    double frameSentMs_ = -1e9;
    double waitEndedMs_ = -1e9;
    WaitPolicy waits_{kBusyFrameMs};
    double keyframeMs_ = -1e9;
    std::unique_ptr<NetLog> log_ = NetLog::fromEnvironment();
    // The joiner's numbers of the keys in remoteKeys_, for the log.
    std::vector<std::uint32_t> remoteKeyNumbers_;
};

}  // namespace

std::unique_ptr<Backend> makeHostBackend(Backend& inner, std::unique_ptr<Transport> transport, HostOptions options) {
    return std::make_unique<HostBackend>(inner, std::move(transport), std::move(options));
}

}  // namespace platform::net
