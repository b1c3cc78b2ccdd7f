// The joiner's side of network play (join.h). Its own backend's clock is kept
// in step with the real one, so that a headless joiner's script runs at the
// pace of the host it watches.
#include "platform/net/join.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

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
// A keyframe asked for and not come by then, over a round trip on most
// links, is asked for again.
constexpr double kAskAgainMs = 250;

[[noreturn]] void endWith(const JoinOptions& options, const std::string& line, int status) {
    std::fprintf(stderr, "%s: %s\n", options.program.c_str(), line.c_str());
    throw ProgramEnd{status};
}

std::string refusalText(Refusal refusal) {
    switch (refusal) {
        case Refusal::wrongCode:
            return "the host refused the join code";
        case Refusal::full:
            return "the host has no room for another joiner";
        case Refusal::tooManyTries:
            return "the host refuses this address for a while after too many wrong codes";
    }
    return "the host refused to let this computer join";
}

}  // namespace

void runJoiner(Backend& backend, const JoinOptions& options) {
    PeerId host = 0;
    std::string error;
    std::unique_ptr<Transport> transport = connectTo(options.host, options.port, kConnectTimeoutMs, host, error);
    if (!transport) endWith(options, error, 1);
    std::uint32_t sequence = 0;
    transport->send(host, kControlChannel, true, helloPacket(sequence++, options.code));
    transport->flush();

    // The backend's clock starts with the welcome, so that a headless joiner's
    // script counts from the moment it is in the game.
    std::optional<Role> role;
    const auto asked = Clock::now();
    while (!role) {
        const double waited = std::chrono::duration<double, std::milli>(Clock::now() - asked).count();
        if (waited >= kConnectTimeoutMs) endWith(options, "no welcome from the host", 1);
        auto event = transport->poll(static_cast<int>(kConnectTimeoutMs - waited) + 1);
        if (!event) continue;
        if (event->kind == TransportEvent::Kind::disconnected) endWith(options, "the link to the host was lost", 1);
        if (event->kind != TransportEvent::Kind::received || event->channel != kControlChannel) continue;
        Screen ignored;
        bool applied = false;
        auto packet = readHostPacket(event->data, ignored, std::nullopt, applied);
        if (packet && packet->kind == HostKind::refused) endWith(options, refusalText(packet->refusal), 1);
        if (packet && packet->kind == HostKind::welcome) role = packet->role;
    }
    const std::unique_ptr<NetLog> log = NetLog::fromEnvironment();
    auto screen = std::make_unique<Screen>();
    backend.attach(*screen);
    const auto started = Clock::now();
    // The moment the backend's clock starts from, which a scripted key's time counts from.
    noteIn(log, "joined", 0);
    const auto realMs = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - started).count(); };
    std::optional<std::uint32_t> lastFrame;
    std::optional<double> toneOffsetMs;  // the host's tone time to this backend's
    double toneEndMs = 0;
    double noteMs = -kNoteEveryMs;
    double keyframeAskedMs = -kAskAgainMs;
    double step = 0;
    const std::string where = options.host + ":" + std::to_string(options.port);
    for (;;) {
        step += role == Role::player ? kPlayerStepMs : kWatcherStepMs;
        while (auto event = transport->poll(step - realMs())) {
            if (event->kind == TransportEvent::Kind::disconnected) endWith(options, "the link to the host was lost", 1);
            if (event->kind != TransportEvent::Kind::received) continue;
            bool applied = false;
            auto packet = readHostPacket(event->data, *screen, lastFrame, applied);
            if (!packet) continue;
            switch (packet->kind) {
                case HostKind::welcome:
                    role = packet->role;
                    break;
                case HostKind::refused:
                    endWith(options, refusalText(packet->refusal), 1);
                case HostKind::end:
                    endWith(options, "the host ended the game", 0);
                case HostKind::tone: {
                    if (!toneOffsetMs) toneOffsetMs = backend.nowMs() + kToneLeadMs - packet->startMs;
                    double start = std::max(packet->startMs + *toneOffsetMs, std::max(toneEndMs, backend.nowMs()));
                    backend.sound(start, packet->durationMs, packet->frequencyHz);
                    char line[96];
                    std::snprintf(line, sizeof line, "network tone %g %g", packet->frequencyHz, packet->durationMs);
                    backend.record(line);
                    toneEndMs = start + packet->durationMs;
                    break;
                }
                case HostKind::frame:
                    if (applied) {
                        lastFrame = packet->frame;
                        // Handed to the backend at once, rather than at the end of the step.
                        backend.sleepUntil(backend.nowMs());
                        noteIn(log, "frame-shown", packet->frame);
                    } else if (!packet->keyframe && (lastFrame || realMs() - keyframeAskedMs >= kAskAgainMs)) {
                        // A frame was lost: nothing more shows until a whole one
                        // comes, asked for again while it does not, since a
                        // keyframe in pieces is lost with any one of them.
                        lastFrame.reset();
                        keyframeAskedMs = realMs();
                        if (role) transport->send(host, kControlChannel, true, keyframeWantedPacket(sequence++));
                    }
                    break;
            }
            if (realMs() >= step) break;
        }
        if (transport->silentMs(host) >= kSilenceTimeoutMs) endWith(options, "the link to the host was lost", 1);
        if (realMs() - noteMs >= kNoteEveryMs) {
            noteMs = realMs();
            backend.showNote(where + ", " + std::to_string(transport->roundTripMs(host)) + " ms" +
                             (role == Role::watcher ? ", watching" : ""));
        }
        backend.sleepUntil(std::max(backend.nowMs(), step));
        // The keys gathered in the backend's wait go out before the next one.
        for (const KeyEvent& key : backend.takeKeyEvents()) {
            if (role != Role::player || key.code.empty() || key.code.size() > kLongestKeyCode) continue;
            noteIn(log, "key-sent", sequence);
            transport->send(host, kControlChannel, true, keyPacket(sequence++, key.pressed, key.code));
        }
        transport->flush();
    }
}

}  // namespace platform::net
