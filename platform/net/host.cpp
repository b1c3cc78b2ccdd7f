// The host's side of network play (host.h). Everything runs on the game's
// thread, in the calls the game makes anyway: each one that may wait also
// reads the joiners' packets, and the picture goes out when it changed at the
// moments the window would show it: as the game starts to wait, and from a
// poll only when the game has gone on busy for a while (a poll in the middle
// of a frame would send a picture half drawn). Each frame is made once for
// all the joiners and sent at once. A joiner's window, like the host's, shows
// at most one picture a display refresh, so a picture that comes sooner after
// the last one sent is held back and goes when its interval has passed, from
// the middle of the wait if need be: the newest picture, and no more
// datagrams than a window can show. Each joiner is sent it against a frame it
// acknowledged (FrameSender), and tones only while it keeps up. Who is let in is Admission's, the second
// player's keys RemoteKeys', the title's note TitleNote's and which frame goes
// FrameSender's; this backend paces them on the game's calls.
#include "platform/net/host.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

#include "platform/net/frame_sender.h"
#include "platform/net/host_admission.h"
#include "platform/net/net_log.h"
#include "platform/net/protocol.h"
#include "platform/net/remote_keys.h"
#include "platform/net/title_note.h"
#include "platform/pacing/wait_policy.h"

namespace platform::net {
namespace {

using Clock = std::chrono::steady_clock;

// A poll sends the picture only after the game has gone this long without
// waiting, as the window's does.
constexpr double kBusyFrameMs = 8;
constexpr double kLongestPacingWaitMs = 5;
// What a poll and an idle wait at most for the real clock, when it paces.
constexpr double kPolledWaitMs = 1;
constexpr double kIdleWaitMs = 10;
constexpr int kEventsPerService = 512;
constexpr int kEndDeliveryMs = 1500;

class HostBackend final : public Backend, private Admission::Seats {
public:
    HostBackend(Backend& inner, std::unique_ptr<Transport> transport, HostOptions options)
        : inner_(inner),
          transport_(std::move(transport)),
          options_(std::move(options)),
          started_(Clock::now()),
          admission_(*transport_, options_.code, *this, [this] { return realMs(); }),
          keys_([this](char c) {
              if (note_.typed(c)) tellNote("");
          }) {
        paceOffsetMs_ = inner_.nowMs();
        inner_.showNote(titleWithCode("", groupedJoinCode(options_.code), false));
        frames_.caughtUpIs([this](PeerId peer) { return transport_->caughtUp(peer); });
    }

    void attach(const Screen& screen) override {
        frames_.attach(screen);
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
            const bool spinning = waits_.spinning(realMs(), keys_.waiting());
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
        if (realMs() - std::max(waitEndedMs_, frames_.sentMs()) >= kBusyFrameMs) sendFrame();
    }
    void idle() override {
        if (keys_.waiting()) return;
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
        std::vector<std::uint32_t> numbers;
        std::vector<KeyEvent> remote = keys_.takeGiven(numbers, inner_.nowMs());
        std::vector<KeyEvent> keys = inner_.takeKeyEvents();
        for (KeyEvent& key : remote) {
            // Logged as the game takes it, so that a local run whose script
            // presses it then plays the same game.
            if (recordsNotes() && key.pressed) inner_.record("network key " + scriptNameOf(key.code));
            keys.push_back(std::move(key));
        }
        for (std::uint32_t number : numbers) noteIn(options_.log, "key-taken", number);
        return keys;
    }
    void sound(double startMs, double durationMs, double frequencyHz) override {
        inner_.sound(startMs, durationMs, frequencyHz);
        const auto tone = tonePacket(startMs, durationMs, frequencyHz);
        const double now = realMs();
        for (PeerId id : admission_.seated())
            if (frames_.keepingUp(id, now) && transport_->caughtUp(id)) transport_->send(id, kControlChannel, true, tone);
    }
    double secondsSinceMidnight() override { return inner_.secondsSinceMidnight(); }
    void record(const std::string& event) override { inner_.record(event); }
    void inputWanted(const InputWanted& wanted) override {
        if (wanted.remote != remote_ && wanted.remote == RemoteInput::typing) note_.nameStarted();
        if (wanted.remote != remote_ && player_)
            transport_->send(*player_, kControlChannel, true, remoteInputPacket(wanted.remote));
        remote_ = wanted.remote;
        keys_.wanted(wanted, inner_.nowMs());
        inner_.inputWanted(wanted);
    }
    void showNote(const std::string& note) override { inner_.showNote(note); }
    void notify(const std::string& text) override { inner_.notify(text); }
    void finish(int status) override {
        sendFrame(true);
        const std::vector<PeerId> linked = admission_.linked();
        for (PeerId id : linked) {
            transport_->send(id, kControlChannel, true, endPacket(status));
            transport_->disconnect(id);
        }
        transport_->flush();
        // Until every joiner has taken the end (its disconnection, which
        // follows the end, has come back), or long enough for a few tries
        // over a slow path that loses some.
        const std::size_t ending = linked.size();
        std::size_t ended = 0;
        const auto giveUp = Clock::now() + std::chrono::milliseconds(kEndDeliveryMs);
        while (ended < ending && Clock::now() < giveUp)
            if (auto event = transport_->poll(10); event && event->kind == TransportEvent::Kind::disconnected) ++ended;
        inner_.finish(status);
    }

private:
    // Admission::Seats
    // The second player is told at once what the game wants of it, and then
    // each time that changes, so that a phone shows its keyboard or its
    // buttons for up and down at the right time.
    void seated(PeerId peer, Role role) override {
        if (role == Role::player) {
            player_ = peer;
            transport_->send(peer, kControlChannel, true, remoteInputPacket(remote_));
            note_.playerSeated();
        }
        tellNote("");
        inner_.notify(role == Role::player ? "second player joined" : "a watcher joined");
    }
    void unseated(Role role, const char* what) override {
        if (role == Role::player) {
            player_.reset();
            keys_.playerGone(inner_.nowMs());
            note_.playerGone();
            tellNote(std::string("second player ") + what);
            inner_.notify(std::string("second player ") + what);
        } else {
            tellNote(std::string("a watcher ") + what);
            inner_.notify(std::string("a watcher ") + what);
        }
    }
    void acknowledged(PeerId peer, std::uint32_t frame) override { frames_.acknowledged(peer, frame, realMs()); }
    // Noted as it comes, apart from the game's taking it, which waits for
    // the game's next look at its keys.
    void playerKey(bool pressed, std::string key, std::uint32_t number) override {
        noteIn(options_.log, "key-came", number);
        keys_.take(pressed, std::move(key), number, inner_.nowMs());
    }

    double realMs() const {
        if (options_.realClockMs) return options_.realClockMs();
        return std::chrono::duration<double, std::milli>(Clock::now() - started_).count();
    }

    bool pacedByRealClock() const { return options_.clock == InnerClock::virtualTime; }
    bool recordsNotes() const { return options_.notes == NoteRecord::eventLogToo; }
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
            if (frames_.owedAtOnce(admission_.seated(), realMs()) || frameHeld()) sendFrame();
            const double ahead = untilMs - pacedRealMs();
            if (ahead <= 0 || (untilKey && keys_.waiting())) return;
            double waitMs = std::min(ahead, kLongestPacingWaitMs);
            if (frameHeld()) waitMs = std::min(waitMs, std::max(0.0, frames_.dueMs() - realMs()));
            service(static_cast<int>(waitMs) + 1);
        }
    }

    // A picture held back that falls due before the inner backend's deadline
    // goes then: the inner backend sleeps to that moment, and the caller
    // sleeps on to its deadline, on the same clock, so the pace is kept.
    bool sendHeldFrameBefore(double deadlineMs) {
        if (!frameHeld()) return false;
        const double dueMs = inner_.nowMs() + frames_.dueMs() - realMs();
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
            admission_.handle(*event);
        }
        admission_.dropSilentPeers();
    }

    void tellNote(const std::string& event) {
        const std::string note = note_.text(event, admission_.watchers());
        showNote(titleWithCode(note, groupedJoinCode(options_.code), admission_.anyoneSeated()));
        if (recordsNotes()) inner_.record("network " + (note.empty() ? std::string("alone") : note));
    }

    bool frameHeld() const { return frames_.held() && admission_.anyoneSeated(); }

    // With atOnce, the frame goes without waiting for its interval.
    void sendFrame(bool atOnce = false) {
        if (!frames_.attached()) return;
        if (!admission_.anyoneSeated()) {
            frames_.nobodyWatches();
            return;
        }
        const auto& frames = frames_.next(realMs(), atOnce, admission_.seated());
        for (const FrameSender::Outgoing& frame : frames)
            transport_->send(frame.peer, kFrameChannel, false, frame.packet);
        if (!frames.empty()) transport_->flush();
    }

    Backend& inner_;
    std::unique_ptr<Transport> transport_;
    HostOptions options_;
    Clock::time_point started_;
    Admission admission_;
    TitleNote note_;
    RemoteKeys keys_;
    FrameSender frames_{options_.log};
    RemoteInput remote_ = RemoteInput::none;
    std::optional<PeerId> player_;
    double paceOffsetMs_ = 0;
    double waitEndedMs_ = -1e9;
    WaitPolicy waits_{kBusyFrameMs};
};

}  // namespace

std::unique_ptr<Backend> makeHostBackend(Backend& inner, std::unique_ptr<Transport> transport, HostOptions options) {
    return std::make_unique<HostBackend>(inner, std::move(transport), std::move(options));
}

}  // namespace platform::net
