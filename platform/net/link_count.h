// The links a host holds through all its doors (the UDP port's and the TCP
// port's), counted together, so that a stranger who floods one door cannot
// take more than its share of the whole: at most so many links at once and
// so many from any one address (host_admission.h's kLinkSlots and
// kLinksPerAddress), links whose handshake has not finished counted too. When every slot is taken, the unfinished link of any
// door that has waited longest is closed to make room, rather than the new one
// refused, so that a friend gets in while a stranger opens links faster than
// they are let go. Each door drops its own unfinished links within
// kUnfinishedWithinMs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform::net {

// An unfinished link (a UDP handshake; a TCP link before its first WebSocket
// message) is let go by then.
inline constexpr double kUnfinishedWithinMs = 2000;

class LinkCount {
public:
    // One door's links, as the count asks after them.
    class Door {
    public:
        virtual ~Door() = default;
        virtual std::size_t linksHeld() const = 0;
        virtual std::size_t linksFrom(std::uint32_t address) const = 0;
        // Since when (steadyMs) the door's unfinished link that has waited
        // longest has waited; nothing when it has none.
        virtual std::optional<double> oldestUnfinishedSinceMs() const = 0;
        virtual void closeOldestUnfinished() = 0;
    };

    LinkCount(std::size_t links, std::size_t fromOneAddress);

    void add(Door& door);
    void remove(Door& door);

    std::size_t links() const { return links_; }
    std::size_t fromOneAddress() const { return fromOneAddress_; }

    // Whether a new link from `address` may come in: false when the address
    // holds its share, or when every slot holds a finished link; else true,
    // after closing the oldest unfinished link of any door when no slot is
    // free.
    bool makeRoom(std::uint32_t address);

    // Milliseconds on the steady clock, from any start, as the doors note them.
    static double steadyMs();

private:
    std::size_t links_;
    std::size_t fromOneAddress_;
    std::vector<Door*> doors_;
};

}  // namespace platform::net
