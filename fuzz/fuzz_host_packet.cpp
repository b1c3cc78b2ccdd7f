// Fuzzes the joiner's reading of what a host sends. The bytes are a run of
// packets, each a two-byte length (low byte first) and that many bytes, read
// in turn as a joiner reads them: frames applied to one screen, each one after
// the last applied or a keyframe. No packet may fail the reader; one that is
// not applied must leave the screen as it was, an applied one must leave only
// what a screen can hold; and each packet read, but a frame or a tone (whose
// times are rounded), must be the one the host's writer makes byte for byte.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/net/protocol.h"

namespace {

using namespace platform;
using namespace platform::net;

std::vector<std::uint8_t> writtenAgain(const HostPacket& packet) {
    switch (packet.kind) {
        case HostKind::welcome:
            return welcomePacket(packet.role);
        case HostKind::refused:
            return refusedPacket(packet.refusal);
        case HostKind::end:
            return endPacket(packet.status);
        case HostKind::frame:
        case HostKind::tone:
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Screen screen;
    std::optional<std::uint32_t> lastFrame;
    std::size_t at = 0;
    while (at + 2 <= size) {
        const std::size_t length = data[at] | std::size_t(data[at + 1]) << 8;
        at += 2;
        const std::size_t taken = length < size - at ? length : size - at;
        const std::span<const std::uint8_t> bytes(data + at, taken);
        at += taken;
        const auto packet = readHostPacket(bytes);
        if (!packet) continue;
        if (packet->kind != HostKind::frame) {
            if (packet->kind != HostKind::tone &&
                writtenAgain(*packet) != std::vector<std::uint8_t>(bytes.begin(), bytes.end()))
                __builtin_trap();
            continue;
        }
        if (packet->rows.data() < bytes.data() || packet->rows.data() + packet->rows.size() > bytes.data() + bytes.size())
            __builtin_trap();
        const Screen before = screen;
        if (applyFrame(*packet, screen, lastFrame) == FrameApplied::yes) {
            if (screen.version != before.version + 1 || screen.mode != packet->mode || !holdsOnlyWhatAScreenCan(screen))
                __builtin_trap();
            lastFrame = packet->frame;
        } else {
            if (!sameScreen(screen, before)) __builtin_trap();
            lastFrame.reset();
        }
    }
    return 0;
}
