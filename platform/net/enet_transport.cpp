// The transport over ENet (transport.h). ENet gives reliable and unreliable
// packets on channels, fragments large ones (a lost fragment loses the whole
// packet, never part of it) and pings its peers, which the silence timeout
// relies on.
#include <enet/enet.h>
#include <enet/time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <poll.h>

#include <cerrno>
#include <ctime>
#endif

#include "platform/net/link_count.h"
#include "platform/net/transport.h"
#include "platform/net/udp_door.h"

namespace platform::net {
namespace {

// A whole frame that did not compress at all, with room to spare: the
// longest packet either side sends, and so the longest either takes, where
// ENet's own limit would let a stranger claim 32 MiB.
constexpr std::size_t kLongestPacket = 256 * 1024;
constexpr std::size_t kLongestWaiting = 2 * kLongestPacket;

// ENet's own end of a peer, for a reliable packet it has not acknowledged
// for this long, comes well after the silence timeout, which alone judges a
// peer gone: over a path that loses some, a packet can take several tries,
// each waiting twice as long as the one before, while the peer is heard
// all along.
constexpr int kUnacknowledgedTimeoutMs = 4 * kSilenceTimeoutMs;

// How a link in play is kept: ENet's end of it as above, pings for the
// silence timeout, and no throttle. ENet's throttle drops unreliable packets
// at random, and shrinks the window of reliable data in flight, whenever a
// round trip comes longer than the ones before by twice their spread, as on
// any jittery path; what goes unreliable (the frames and their
// acknowledgements) is bounded by the frame sender itself.
void settle(ENetPeer& peer) {
    enet_peer_timeout(&peer, 0, kUnacknowledgedTimeoutMs, kUnacknowledgedTimeoutMs);
    enet_peer_ping_interval(&peer, kSilenceTimeoutMs / 6);
    enet_peer_throttle_configure(&peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
}

// A link whose handshake has not finished by then is let go: ENet itself
// keeps one for about 30 s, and a stranger who starts links and never
// finishes them would hold every slot.
constexpr double kHalfOpenMs = kUnfinishedWithinMs;

// The host's answer to a connection attempt it has no room for, sent outside
// ENet's handshake, which ignores such an attempt: these bytes, then the
// attempt's own connection number, so that only the one who sent it takes the
// answer as meant for it. ENet's own datagrams never start with them (no
// peer's number is 0xFFF with both flags and every session bit set), and
// the answer is shorter than the attempt, so it cannot swell a flood sent in
// someone else's name.
constexpr std::array<std::uint8_t, 8> kNoRoomMark = {0xFF, 0xFF, 'n', 'o', 'r', 'o', 'o', 'm'};
constexpr std::size_t kNoRoomLength = kNoRoomMark.size() + sizeof(enet_uint32);

// A connection attempt as ENet sends it: its header (the peer number 0xFFF,
// maybe a sent time), then the connect command, whose connection number
// comes 44 bytes into it.
struct ConnectAttempt {
    enet_uint32 connectId = 0;
};
std::optional<ConnectAttempt> connectAttemptIn(const enet_uint8* data, std::size_t length) {
    if (length < 2) return std::nullopt;
    const unsigned header = static_cast<unsigned>(data[0]) << 8 | data[1];
    if ((header & ENET_PROTOCOL_MAXIMUM_PEER_ID) != ENET_PROTOCOL_MAXIMUM_PEER_ID ||
        (header & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED))
        return std::nullopt;
    const std::size_t command = (header & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? 4 : 2;
    if (length < command + sizeof(ENetProtocolConnect) ||
        (data[command] & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_CONNECT)
        return std::nullopt;
    ConnectAttempt attempt;
    std::memcpy(&attempt.connectId, data + command + offsetof(ENetProtocolConnect, connectID), sizeof attempt.connectId);
    return attempt;
}

bool isNoRoomAnswer(const enet_uint8* data, std::size_t length, enet_uint32 connectId) {
    return length == kNoRoomLength && std::equal(kNoRoomMark.begin(), kNoRoomMark.end(), data) &&
           std::memcmp(data + kNoRoomMark.size(), &connectId, sizeof connectId) == 0;
}

// What ENet's intercept hook, which has no room for a pointer of ours, works
// on: the transport serving its host on this thread at that moment.
class EnetTransport;
thread_local EnetTransport* serving = nullptr;

// ENet wants one initialisation per process, however many hosts it has.
bool startEnet() {
    static const bool started = enet_initialize() == 0;
    return started;
}

class EnetTransport final : public Transport, private LinkCount::Door {
public:
    // `count` is null for a joiner's own host, which listens for no one.
    EnetTransport(ENetHost* host, std::shared_ptr<LinkCount> count) : host_(host), count_(std::move(count)) {
        host_->intercept = &EnetTransport::intercept;
        unsettled_.resize(host_->peerCount);
        if (count_) count_->add(*this);
    }
    ~EnetTransport() override {
        if (count_) count_->remove(*this);
        for (auto& [id, peer] : peers_) enet_peer_reset(peer);
        enet_host_destroy(host_);
    }
    EnetTransport(const EnetTransport&) = delete;
    EnetTransport& operator=(const EnetTransport&) = delete;

    std::optional<TransportEvent> poll(double timeoutMs) override {
        ENetEvent event{};
        if (!serviceUntil(event, timeoutMs)) return std::nullopt;
        TransportEvent out;
        out.address = event.peer->address.host;
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                PeerId id = nextId_++;
                event.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
                peers_[id] = event.peer;
                heard_[id] = {event.peer->incomingDataTotal, enet_time_get()};
                settle(*event.peer);
                out.kind = TransportEvent::Kind::connected;
                out.peer = id;
                return out;
            }
            case ENET_EVENT_TYPE_RECEIVE:
                out.kind = TransportEvent::Kind::received;
                out.peer = idOf(event.peer);
                out.channel = event.channelID;
                out.data.assign(event.packet->data, event.packet->data + event.packet->dataLength);
                enet_packet_destroy(event.packet);
                return out;
            case ENET_EVENT_TYPE_DISCONNECT:
                out.kind = TransportEvent::Kind::disconnected;
                out.peer = idOf(event.peer);
                peers_.erase(out.peer);
                heard_.erase(out.peer);
                event.peer->data = nullptr;
                return out;
            case ENET_EVENT_TYPE_NONE:
                break;
        }
        return std::nullopt;
    }

    void send(PeerId id, int channel, bool reliable, std::span<const std::uint8_t> data) override {
        auto found = peers_.find(id);
        if (found == peers_.end()) return;
        // A packet that goes in pieces goes reliably: the receiving ENet counts
        // a packet against its waiting data from the first piece, and one that
        // never comes whole, a piece lost, it never lets go of, until it takes
        // nothing more from this peer, its acknowledgements stopped. An
        // unreliable one goes unsequenced: a sequenced one would wait behind
        // any reliable packet sent before it on its channel, and one overtaken
        // by a later one would be dropped.
        if (data.size() > pieceLength(*found->second)) reliable = true;
        ENetPacket* packet =
            enet_packet_create(data.data(), data.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
        if (packet && enet_peer_send(found->second, static_cast<enet_uint8>(channel), packet) != 0)
            enet_packet_destroy(packet);
    }

    void flush() override { enet_host_flush(host_); }

    void disconnect(PeerId id) override {
        auto found = peers_.find(id);
        if (found == peers_.end()) return;
        found->second->data = nullptr;
        enet_peer_disconnect_later(found->second, 0);
        heard_.erase(id);
        peers_.erase(found);
    }

    int roundTripMs(PeerId id) const override {
        auto found = peers_.find(id);
        return found == peers_.end() ? 0 : static_cast<int>(found->second->roundTripTime);
    }

    std::uint16_t port() const override { return host_->address.port; }

    int silentMs(PeerId id) const override {
        auto found = peers_.find(id);
        if (found == peers_.end()) return 0;
        const enet_uint32 now = enet_time_get();
        const enet_uint32 acknowledged = ENET_TIME_DIFFERENCE(now, found->second->lastReceiveTime);
        const auto heard = heard_.find(id);
        if (heard == heard_.end()) return static_cast<int>(acknowledged);
        return static_cast<int>(std::min(acknowledged, ENET_TIME_DIFFERENCE(now, heard->second.atMs)));
    }

    // Whether the host answered `peer`'s attempt with no room.
    bool refusedForNoRoom() const { return hadNoRoom_; }
    // ENet's own service, with this transport's hook at work.
    int service(ENetEvent& event, enet_uint32 waitMs) {
        EnetTransport* const before = std::exchange(serving, this);
        const int got = enet_host_service(host_, &event, waitMs);
        serving = before;
        dropHalfOpen();
        return got;
    }

    void adopt(ENetPeer* peer, PeerId id) {
        peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
        peers_[id] = peer;
        heard_[id] = {peer->incomingDataTotal, enet_time_get()};
    }
    ENetHost* host() { return host_; }

private:
    // Since when a slot has held a link that is not in play: one whose
    // handshake has not finished, or one let go that waits for its last
    // acknowledgement (ENet keeps it until then, or for its whole timeout
    // when the other side went away, as a guesser given a wrong code does).
    // Kept with ENet's slot's connection number and state, which a new link
    // there, or the next step of the same one, changes.
    struct Unsettled {
        enet_uint32 connectId = 0;
        ENetPeerState state = ENET_PEER_STATE_DISCONNECTED;
        double sinceMs = 0;  // LinkCount::steadyMs
        bool held = false;
    };

    static bool isHalfOpen(const ENetPeer& peer) { return peer.state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT; }
    static bool isLeaving(const ENetPeer& peer) {
        return peer.state == ENET_PEER_STATE_DISCONNECT_LATER || peer.state == ENET_PEER_STATE_DISCONNECTING ||
               peer.state == ENET_PEER_STATE_ACKNOWLEDGING_DISCONNECT;
    }
    // Only a link this transport holds no id for: one the other side is
    // leaving, whose end we have not yet been told (ENet acknowledges it,
    // then says so), keeps its slot, since a slot given up then would come
    // back to a new link under the old one's id.
    static bool isUnsettled(const ENetPeer& peer) {
        return peer.data == nullptr && (isHalfOpen(peer) || isLeaving(peer));
    }

    void dropHalfOpen() {
        const double now = LinkCount::steadyMs();
        for (std::size_t i = 0; i < host_->peerCount; ++i) {
            ENetPeer& peer = host_->peers[i];
            Unsettled& since = unsettled_[i];
            if (!isUnsettled(peer)) {
                since.held = false;
                continue;
            }
            if (!since.held || since.connectId != peer.connectID || since.state != peer.state)
                since = {peer.connectID, peer.state, now, true};
            if (isHalfOpen(peer) && now - since.sinceMs >= kHalfOpenMs) {
                enet_peer_reset(&peer);
                since.held = false;
            }
        }
    }

    static int ENET_CALLBACK intercept(ENetHost* host, ENetEvent*) {
        if (!serving || serving->host_ != host) return 0;
        return serving->intercepted() ? 1 : 0;
    }

    // A listening host sees each connection attempt before ENet does, and
    // asks the joint count for room (an attempt from an address that holds
    // its share of links, finished or not, or one that finds every slot of
    // every door taken by links in play, is answered no room; else, when
    // every slot is taken, the link out of play that has waited longest gives
    // up its slot). Out of play here is a link whose handshake has not
    // finished, or one let go that waits for its last acknowledgement. A
    // joining one takes the host's answer of no room.
    bool intercepted() {
        const enet_uint8* data = host_->receivedData;
        const std::size_t length = host_->receivedDataLength;
        if (!count_) {
            for (std::size_t i = 0; i < host_->peerCount; ++i) {
                const ENetPeer& peer = host_->peers[i];
                if (peer.state == ENET_PEER_STATE_CONNECTING && peer.address.host == host_->receivedAddress.host &&
                    peer.address.port == host_->receivedAddress.port && isNoRoomAnswer(data, length, peer.connectID)) {
                    hadNoRoom_ = true;
                    return true;
                }
            }
            return false;
        }
        const auto attempt = connectAttemptIn(data, length);
        if (!attempt) return false;
        const ENetAddress& from = host_->receivedAddress;
        for (std::size_t i = 0; i < host_->peerCount; ++i) {
            const ENetPeer& peer = host_->peers[i];
            // The attempt sent again, which ENet itself knows to leave be.
            if (peer.state != ENET_PEER_STATE_DISCONNECTED && peer.address.host == from.host &&
                peer.address.port == from.port && peer.connectID == attempt->connectId)
                return false;
        }
        if (!count_->makeRoom(from.host)) {
            answerNoRoom(*attempt);
            return true;
        }
        return false;
    }

    // LinkCount::Door
    std::size_t linksHeld() const override {
        std::size_t held = 0;
        for (std::size_t i = 0; i < host_->peerCount; ++i) held += host_->peers[i].state != ENET_PEER_STATE_DISCONNECTED;
        return held;
    }
    std::size_t linksFrom(std::uint32_t address) const override {
        std::size_t held = 0;
        for (std::size_t i = 0; i < host_->peerCount; ++i)
            held += host_->peers[i].state != ENET_PEER_STATE_DISCONNECTED && host_->peers[i].address.host == address;
        return held;
    }
    std::optional<double> oldestUnfinishedSinceMs() const override {
        const ENetPeer* oldest = oldestUnsettled();
        if (!oldest) return std::nullopt;
        return sinceMsOf(*oldest);
    }
    void closeOldestUnfinished() override {
        if (ENetPeer* oldest = oldestUnsettled()) {
            enet_peer_reset(oldest);
            unsettled_[static_cast<std::size_t>(oldest - host_->peers)].held = false;
        }
    }

    ENetPeer* oldestUnsettled() const {
        ENetPeer* oldest = nullptr;
        for (std::size_t i = 0; i < host_->peerCount; ++i) {
            ENetPeer& peer = host_->peers[i];
            if (peer.state != ENET_PEER_STATE_DISCONNECTED && isUnsettled(peer) &&
                (!oldest || sinceMsOf(peer) < sinceMsOf(*oldest)))
                oldest = &peer;
        }
        return oldest;
    }
    // One not yet seen by dropHalfOpen came in this very service.
    double sinceMsOf(const ENetPeer& peer) const {
        const Unsettled& since = unsettled_[static_cast<std::size_t>(&peer - host_->peers)];
        return since.held ? since.sinceMs : LinkCount::steadyMs();
    }

    void answerNoRoom(const ConnectAttempt& attempt) {
        std::array<enet_uint8, kNoRoomLength> answer{};
        std::copy(kNoRoomMark.begin(), kNoRoomMark.end(), answer.begin());
        std::memcpy(answer.data() + kNoRoomMark.size(), &attempt.connectId, sizeof attempt.connectId);
        ENetBuffer buffer{};
        buffer.data = answer.data();
        buffer.dataLength = answer.size();
        enet_socket_send(host_->socket, &host_->receivedAddress, &buffer, 1);
    }

    // When a peer's datagrams last came, whatever was in them. ENet's own
    // reckoning counts only its acknowledgements, and a peer has nothing to
    // acknowledge while our reliable packets wait out a retry, each retry
    // waiting twice as long as the one before, and ENet sends no pings
    // meanwhile: over a path that loses some, that lasts seconds while the
    // peer is heard all along. ENet adds up the bytes each peer sent, and
    // starts again from 0 once a second.
    struct Heard {
        enet_uint32 bytes = 0;
        enet_uint32 atMs = 0;
    };

    void noteWhoWasHeard() {
        const enet_uint32 now = enet_time_get();
        for (auto& [id, peer] : peers_) {
            auto& heard = heard_[id];
            const enet_uint32 bytes = peer->incomingDataTotal;
            if (bytes > heard.bytes || (bytes < heard.bytes && bytes > 0)) heard.atMs = now;
            heard.bytes = bytes;
        }
    }

    // ENet's own wait counts whole milliseconds, each from the tick it started
    // in; a joiner that must send a key within a millisecond of taking it
    // waits on the socket itself, to the microsecond where the system can.
    bool serviceUntil(ENetEvent& event, double timeoutMs) {
        using Clock = std::chrono::steady_clock;
        const auto until = Clock::now() + std::chrono::duration<double, std::milli>(std::max(0.0, timeoutMs));
        for (;;) {
            const int got = service(event, 0);
            noteWhoWasHeard();
            if (got > 0) return true;
            const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(until - Clock::now());
            if (left <= left.zero() || !waitForDatagram(left)) return false;
        }
    }

    // False when the socket cannot be waited on.
    bool waitForDatagram(std::chrono::nanoseconds left) const {
#ifdef _WIN32
        enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
        return enet_socket_wait(host_->socket, &condition, static_cast<enet_uint32>(ms)) == 0;
#else
        const timespec wait{static_cast<time_t>(left.count() / 1'000'000'000),
                            static_cast<long>(left.count() % 1'000'000'000)};
        pollfd socket{host_->socket, POLLIN, 0};
        return ppoll(&socket, 1, &wait, nullptr) >= 0 || errno == EINTR;
#endif
    }

    // The longest packet ENet sends whole, as it reckons it.
    static std::size_t pieceLength(const ENetPeer& peer) {
        return peer.mtu - sizeof(ENetProtocolHeader) - sizeof(ENetProtocolSendFragment);
    }

    // A peer disconnected by us that still sends gets no id: its events are
    // dropped as coming from no one.
    PeerId idOf(ENetPeer* peer) const {
        return peer->data ? static_cast<PeerId>(reinterpret_cast<std::uintptr_t>(peer->data)) : 0;
    }

    ENetHost* host_;
    // The host's count of links over all its doors; null for a joiner's own host.
    std::shared_ptr<LinkCount> count_;
    std::vector<Unsettled> unsettled_;
    bool hadNoRoom_ = false;
    std::map<PeerId, ENetPeer*> peers_;
    std::map<PeerId, Heard> heard_;
    PeerId nextId_ = 1;
};

}  // namespace

UdpDoor openUdpDoor(std::uint16_t port, std::shared_ptr<LinkCount> count, std::string& error) {
    if (!startEnet()) {
        error = "the network library did not start";
        return {};
    }
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = port;
    // A slot for every link the count lets in, so that ENet itself never
    // refuses one the count took.
    ENetHost* host = enet_host_create(&address, count->links(), kChannels, 0, 0);
    if (!host) {
        error = "cannot listen on UDP port " + std::to_string(port);
        return {};
    }
    host->maximumPacketSize = kLongestPacket;
    host->maximumWaitingData = kLongestWaiting;
    host->duplicatePeers = count->fromOneAddress();
    if (port == 0) {
        ENetAddress bound{};
        if (enet_socket_get_address(host->socket, &bound) == 0) host->address.port = bound.port;
    }
    const auto socket = static_cast<std::intptr_t>(host->socket);
    return {std::make_unique<EnetTransport>(host, std::move(count)), socket};
}

std::unique_ptr<Transport> listenOn(std::uint16_t port, std::size_t maxPeers, std::size_t perAddress,
                                    std::string& error) {
    return openUdpDoor(port, std::make_shared<LinkCount>(maxPeers, std::max<std::size_t>(perAddress, 1)), error)
        .transport;
}

std::unique_ptr<Transport> connectTo(const std::string& name, std::uint16_t port, int timeoutMs, PeerId& hostPeer,
                                     std::string& error, bool* noRoom) {
    if (!startEnet()) {
        error = "the network library did not start";
        return nullptr;
    }
    ENetAddress address{};
    if (enet_address_set_host(&address, name.c_str()) != 0) {
        error = "cannot find the host " + name;
        return nullptr;
    }
    address.port = port;
    ENetHost* host = enet_host_create(nullptr, 1, kChannels, 0, 0);
    if (!host) {
        error = "cannot open a UDP socket";
        return nullptr;
    }
    host->maximumPacketSize = kLongestPacket;
    host->maximumWaitingData = kLongestWaiting;
    auto transport = std::make_unique<EnetTransport>(host, nullptr);
    ENetPeer* peer = enet_host_connect(host, &address, kChannels, 0);
    if (!peer) {
        error = "cannot connect to " + name;
        return nullptr;
    }
    ENetEvent event{};
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool connected = false;
    while (!connected && !transport->refusedForNoRoom() && std::chrono::steady_clock::now() < until)
        connected = transport->service(event, 10) > 0 && event.type == ENET_EVENT_TYPE_CONNECT;
    if (!connected) {
        enet_peer_reset(peer);
        if (noRoom) *noRoom = transport->refusedForNoRoom();
        error = transport->refusedForNoRoom() ? "the host at " + name + " on port " + std::to_string(port) + " has no room"
                                               : "no answer from " + name + " on port " + std::to_string(port);
        return nullptr;
    }
    settle(*peer);
    hostPeer = 1;
    transport->adopt(peer, hostPeer);
    return transport;
}

}  // namespace platform::net
