// Who the host lets in: the links it holds, each peer's code check and seat
// (the first with the code plays the second player, up to kMaxWatchers more
// watch), the strikes and blocks of an address that keeps giving wrong codes,
// and letting go of strangers and joiners gone silent. A second player whose
// link is lost (not one that quit) has its seat held for kSeatHeldMs for a
// hello with its resume token, or one with none from the same address (a
// native joiner started again, which has no token to give); meanwhile any
// other hello is let in to watch. It reads every packet
// a peer sends, and hands what a seated joiner asks of the game to the host
// through Admission::Seats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/protocol.h"
#include "platform/net/transport.h"

namespace platform::net {

inline constexpr int kMaxWatchers = 8;
inline constexpr double kSeatHeldMs = 30000;
inline constexpr std::size_t kMaxPeers = 1 + kMaxWatchers;
// Links taken from one address at once: every seat (friends behind one
// router), and one more for a joiner coming back while its old link is still
// being dropped.
inline constexpr std::size_t kLinksPerAddress = kMaxPeers + 1;
// Links the host holds at once, seated or not, many more than the seats: a
// stranger at one address who opens links and never finishes them takes at
// most a sixth, and from many addresses it cannot keep the slots (the
// transport lets the one that waited longest go when a new one wants it).
inline constexpr std::size_t kLinkSlots = 6 * kLinksPerAddress;

class Admission {
public:
    // What the host does for the seated joiners.
    class Seats {
    public:
        virtual ~Seats() = default;
        virtual void seated(PeerId peer, Role role) = 0;
        // `what` says how: "left" or "was dropped".
        virtual void unseated(Role role, const char* what) = 0;
        // The newest frame a joiner said it took (an older one than said before may come).
        virtual void acknowledged(PeerId peer, std::uint32_t frame) = 0;
        // A key of the second player's, numbered as the joiner numbered its packet.
        virtual void playerKey(bool pressed, std::string key, std::uint32_t number) = 0;
    };

    Admission(Transport& transport, std::string code, Seats& seats, std::function<double()> realMs);

    void handle(const TransportEvent& event);
    // A stranger that never gave the code, and a joiner gone silent, ENet's
    // pings and acknowledgements included, are let go.
    void dropSilentPeers();

    bool anyoneSeated() const;
    int watchers() const;
    std::vector<PeerId> seated() const;
    // Every link held, seated or not.
    std::vector<PeerId> linked() const;

private:
    struct Peer {
        std::uint32_t address = 0;
        double connectedMs = 0;
        bool welcomed = false;
        Role role = Role::watcher;
        std::uint32_t nextSequence = 0;
        // The number of the player's next key to take, from its packet or a
        // copy in recent keys, whichever comes first; never behind nextSequence.
        std::uint32_t nextKey = 0;
        ResumeToken token = 0;
    };
    struct HeldSeat {
        ResumeToken token = 0;
        std::uint32_t address = 0;
        double untilMs = 0;
    };
    struct Strikes {
        int count = 0;
        double firstMs = 0;
        double blockedUntilMs = 0;
    };
    using PeerAt = std::map<PeerId, Peer>::iterator;

    void connected(const TransportEvent& event);
    void received(PeerAt found, const TransportEvent& event);
    void greet(PeerAt found, const JoinerPacket& hello);
    void takeKey(Peer& peer, const NumberedKey& key);
    // An unreliable packet on the frame channel: an acknowledgement or the
    // recent keys; false when it is neither.
    bool receivedUnreliable(PeerAt found, const TransportEvent& event);
    bool playerSeatFree(ResumeToken token, std::uint32_t address);
    void refuse(PeerId id, Refusal refusal);
    void strike(std::uint32_t address);
    // With `hold`, a second player's seat waits for its token.
    void drop(PeerAt found, const char* what, bool hold = false);
    void forget(PeerAt found, const char* what, bool hold);

    Transport& transport_;
    std::string code_;
    Seats& seats_;
    std::function<double()> realMs_;
    std::map<PeerId, Peer> peers_;
    std::map<std::uint32_t, Strikes> strikes_;
    std::optional<HeldSeat> held_;
    double sweptMs_ = -1e9;
    double wrongCodesSecondMs_ = -1e9;
    int wrongCodesThisSecond_ = 0;
};

}  // namespace platform::net
