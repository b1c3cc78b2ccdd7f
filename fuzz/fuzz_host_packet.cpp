// Fuzzes the joiner's reading of what a host sends. The bytes are a run of
// packets, each a two-byte length (low byte first) and that many bytes, read
// in turn as a joiner reads them: frames shown on one screen, each newer than
// the one shown and whole or on a base kept (JoinerFrames), a frame in pieces
// once its pieces are put together (FramePieces). No packet may fail
// the reader; one that is not shown must leave the screen as it was, a shown
// one must be newer and leave only what a screen can hold; and each packet read, but a frame or a tone (whose
// times are rounded), must be the one the host's writer makes byte for byte.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/net/joiner_frames.h"
#include "platform/net/protocol.h"

namespace {

using namespace platform;
using namespace platform::net;

std::vector<std::uint8_t> writtenAgain(const HostPacket& packet) {
    switch (packet.kind) {
        case HostKind::welcome:
            return welcomePacket(packet.role, packet.token);
        case HostKind::remoteInput:
            return remoteInputPacket(packet.remote);
        case HostKind::refused:
            if (packet.refusal == Refusal::versionDiffers)  // whatever version it names
                return {2, 4, static_cast<std::uint8_t>(packet.hostVersion & 0xff),
                        static_cast<std::uint8_t>(packet.hostVersion >> 8)};
            return refusedPacket(packet.refusal);
        case HostKind::end:
            return endPacket(packet.status);
        case HostKind::frame:
        case HostKind::tone:
        case HostKind::piece:
            break;
    }
    return {};
}

bool holdsOnlyWhatAScreenCan(const Screen& screen) {
    for (const TextCell& cell : screen.cells)
        if (cell.colour > 15) return false;
    return true;
}

bool sameScreen(const Screen& a, const Screen& b) {
    if (a.version != b.version || a.mode != b.mode || a.pixels != b.pixels) return false;
    for (std::size_t i = 0; i < a.cells.size(); ++i)
        if (a.cells[i].character != b.cells[i].character || a.cells[i].colour != b.cells[i].colour) return false;
    return true;
}

void showFrame(const HostPacket& packet, std::span<const std::uint8_t> bytes, JoinerFrames& frames, Screen& screen) {
    if (packet.rows.data() < bytes.data() || packet.rows.data() + packet.rows.size() > bytes.data() + bytes.size())
        __builtin_trap();
    const Screen before = screen;
    const auto shownBefore = frames.shown();
    if (frames.show(packet, screen)) {
        if (screen.version != before.version + 1 || screen.mode != packet.mode || !holdsOnlyWhatAScreenCan(screen))
            __builtin_trap();
        if (shownBefore && packet.frame <= *shownBefore) __builtin_trap();
        if (frames.shown() != packet.frame) __builtin_trap();
    } else if (!sameScreen(screen, before)) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Screen screen;
    JoinerFrames frames;
    FramePieces pieces;
    std::size_t at = 0;
    while (at + 2 <= size) {
        const std::size_t length = data[at] | std::size_t(data[at + 1]) << 8;
        at += 2;
        const std::size_t taken = length < size - at ? length : size - at;
        const std::span<const std::uint8_t> bytes(data + at, taken);
        at += taken;
        const auto packet = readHostPacket(bytes);
        if (!packet) continue;
        if (packet->kind == HostKind::piece) {
            if (packet->pieces < 2 || packet->piece >= packet->pieces) __builtin_trap();
            const auto whole = pieces.take(*packet);
            if (!whole) continue;
            const auto frame = readHostPacket(*whole);
            if (frame && frame->kind == HostKind::frame) showFrame(*frame, *whole, frames, screen);
            continue;
        }
        if (packet->kind != HostKind::frame) {
            if (packet->kind != HostKind::tone &&
                writtenAgain(*packet) != std::vector<std::uint8_t>(bytes.begin(), bytes.end()))
                __builtin_trap();
            continue;
        }
        showFrame(*packet, bytes, frames, screen);
    }
    return 0;
}
