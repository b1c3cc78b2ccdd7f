// Fuzzes the host's reading of what joiners send. The bytes are a run of
// packets, each a peer byte (which peer, and whether it connects or leaves
// first), a length byte and that many bytes; they reach a host backend through
// a transport of the fuzzer's own, with the game asking in turn for nothing,
// typing and its keys for up and down. The host must never fail, and the game
// must get no key but what the second player may give at that moment, never
// an Escape. Each packet read on its own must also be one the joiner's writer
// makes byte for byte, an acknowledgement and the recent keys' copies (which
// go on the frame channel, the peer byte's 0x20) too.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/host.h"
#include "net/scripted_transport.h"
#include "platform/net/protocol.h"

namespace {

using namespace platform;
using namespace platform::net;

class QuietBackend final : public Backend {
public:
    void attach(const Screen&) override {}
    double nowMs() override { return now; }
    void sleepUntil(double deadlineMs) override { now = deadlineMs > now ? deadlineMs : now; }
    void polled() override { now += 1; }
    void idle() override { now += 10; }
    std::vector<KeyEvent> takeKeyEvents() override { return {}; }
    void sound(double, double, double) override {}
    double secondsSinceMidnight() override { return 0; }
    double now = 0;
};

void checkRoundTrip(std::span<const std::uint8_t> bytes) {
    if (auto frame = readAcknowledgement(bytes)) {
        if (acknowledgementPacket(*frame) != std::vector<std::uint8_t>(bytes.begin(), bytes.end())) __builtin_trap();
        return;
    }
    if (auto keys = readRecentKeys(bytes)) {
        if (recentKeysPacket(*keys) != std::vector<std::uint8_t>(bytes.begin(), bytes.end())) __builtin_trap();
        return;
    }
    if (bytes.size() < 5) return;
    const std::uint32_t sequence = bytes[1] | bytes[2] << 8 | bytes[3] << 16 | std::uint32_t(bytes[4]) << 24;
    auto packet = readJoinerPacket(bytes, sequence);
    if (!packet) return;
    std::vector<std::uint8_t> again;
    switch (packet->kind) {
        case JoinerKind::hello:
            again = helloPacket(sequence, packet->code, packet->token);
            break;
        case JoinerKind::quit:
            again = quitPacket(sequence);
            break;
        case JoinerKind::key:
            again = keyPacket(sequence, packet->pressed, packet->key);
            break;
        case JoinerKind::acknowledged:  // never read as a numbered packet
        case JoinerKind::recentKeys:
            __builtin_trap();
    }
    if (again != std::vector<std::uint8_t>(bytes.begin(), bytes.end())) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto transportOwned = std::make_unique<ScriptedTransport>();
    ScriptedTransport& transport = *transportOwned;
    QuietBackend inner;
    Screen screen;
    auto host = makeHostBackend(inner, std::move(transportOwned), {"AB23CDEFG"});
    host->attach(screen);
    const RemoteInput moments[] = {RemoteInput::none, RemoteInput::typing, RemoteInput::upDown};
    std::size_t at = 0;
    int turn = 0;
    while (at + 2 <= size) {
        const std::uint8_t who = data[at];
        const std::size_t length = data[at + 1];
        at += 2;
        const std::size_t taken = length < size - at ? length : size - at;
        std::span<const std::uint8_t> bytes(data + at, taken);
        at += taken;
        checkRoundTrip(bytes);
        const PeerId peer = 1 + (who & 15);
        if (who & 0x40) transport.events.push_back({TransportEvent::Kind::connected, peer, who & 0x80u, 0, {}});
        transport.events.push_back(
            {TransportEvent::Kind::received, peer, 0, (who & 0x20) ? 1 : 0, {bytes.begin(), bytes.end()}});
        if ((who & 0xc0) == 0x80) transport.events.push_back({TransportEvent::Kind::disconnected, peer, 0, 0, {}});
        const RemoteInput remote = moments[(turn++ / 7) % 3];
        // The keys for up and down are the game's choice, which changes now and then.
        const RemoteUpDown named = (turn / 21) % 2 ? RemoteUpDown{"w", "s"} : RemoteUpDown{"8", "2"};
        const RemoteUpDown upDown = remote == RemoteInput::upDown ? named : RemoteUpDown{};
        host->inputWanted({false, false, remote, upDown});
        host->polled();
        for (const KeyEvent& key : host->takeKeyEvents()) {
            // A release may come after the moment changed: the held key let go.
            if (!key.pressed) continue;
            if (remote == RemoteInput::none || key.code == "\x1b") __builtin_trap();
            if (remote == RemoteInput::upDown && key.code != upDown.up && key.code != upDown.down) __builtin_trap();
            if (remote == RemoteInput::typing && key.code.size() != 1) __builtin_trap();
        }
        host->sound(inner.now, 1, 440);
    }
    host->finish(0);
    return 0;
}
