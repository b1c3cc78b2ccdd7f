// Who the host lets in (host_admission.h).
#include "platform/net/host_admission.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

namespace platform::net {
namespace {

// A peer that has not given the code by then is let go.
constexpr double kHelloWithinMs = 3000;
// This many wrong codes from one address within kStrikeWindowMs refuse it for kBlockMs.
constexpr int kStrikesToBlock = 5;
constexpr double kStrikeWindowMs = 60000;
constexpr double kBlockMs = 60000;
// More wrong codes than this in a second, over all addresses, is someone
// guessing: then a single wrong code blocks its address. A right code is
// never held back by it, as a friend's first hello cannot be told from a
// guesser's; the code's length is what keeps the guessing hopeless
// (protocol.h).
constexpr int kWrongCodesUnderGuessing = 100;
// Addresses with strikes kept at once. A block is never pushed out by new
// strikes: once the table is full, the entries that ran out are let go (at
// most once a second, which keeps a full table cheap), and a new address's
// strike that still finds no room is not kept.
constexpr std::size_t kAddressesKept = 65536;
constexpr double kSweepEveryMs = 1000;

}  // namespace

Admission::Admission(Transport& transport, std::string code, Seats& seats, std::function<double()> realMs)
    : transport_(transport), code_(std::move(code)), seats_(seats), realMs_(std::move(realMs)) {}

void Admission::handle(const TransportEvent& event) {
    using Kind = TransportEvent::Kind;
    if (event.kind == Kind::connected) {
        connected(event);
        return;
    }
    auto found = peers_.find(event.peer);
    if (found == peers_.end()) return;
    if (event.kind == Kind::disconnected)
        forget(found, "left", true);
    else
        received(found, event);
}

void Admission::connected(const TransportEvent& event) {
    const double now = realMs_();
    auto strikes = strikes_.find(event.address);
    if (strikes != strikes_.end() && strikes->second.blockedUntilMs > now) {
        refuse(event.peer, Refusal::tooManyTries);
        return;
    }
    Peer peer;
    peer.address = event.address;
    peer.connectedMs = now;
    peers_[event.peer] = peer;
}

// Every packet is read, however many come: only a seated joiner gets past its
// first one, ENet hands each peer's packets over in turn, and the host reads a
// bounded number at each service.
// An acknowledgement and the recent keys come on the frame channel, outside
// the control channel's numbering, and are read and counted here as every
// other packet is.
void Admission::received(PeerAt found, const TransportEvent& event) {
    Peer& peer = found->second;
    if (event.channel == kFrameChannel) {
        if (!receivedUnreliable(found, event)) drop(found, "was dropped");
        return;
    }
    auto packet = event.channel == kControlChannel ? readJoinerPacket(event.data, peer.nextSequence) : std::nullopt;
    if (!peer.welcomed && (!packet || packet->kind != JoinerKind::hello)) {
        // Another version's hello, or another program's: a refusal that a
        // joiner of this version or a later one can read.
        refuse(found->first, Refusal::versionDiffers);
        peers_.erase(found);
        return;
    }
    if (!packet) {
        drop(found, "was dropped");
        return;
    }
    const std::uint32_t number = peer.nextSequence++;
    if (!peer.welcomed) {
        peer.nextKey = peer.nextSequence;
        greet(found, *packet);
        return;
    }
    switch (packet->kind) {
        case JoinerKind::hello:
        case JoinerKind::acknowledged:  // never on the control channel
        case JoinerKind::recentKeys:    // never on the control channel
            drop(found, "was dropped");
            return;
        case JoinerKind::key:
            takeKey(peer, {number, packet->pressed, std::move(packet->key)});
            return;
        case JoinerKind::quit:
            drop(found, "left");
            return;
    }
}

bool Admission::receivedUnreliable(PeerAt found, const TransportEvent& event) {
    Peer& peer = found->second;
    if (!peer.welcomed) return false;
    if (auto frame = readAcknowledgement(event.data)) {
        seats_.acknowledged(found->first, *frame);
        return true;
    }
    auto keys = readRecentKeys(event.data);
    if (!keys) return false;
    for (const NumberedKey& key : *keys) takeKey(peer, key);
    return true;
}

// Each key is taken once, in its turn: a copy of one already taken is
// ignored, and one whose keys before it have not come yet waits for them (its
// own packet, or a later copy, brings it again).
void Admission::takeKey(Peer& peer, const NumberedKey& key) {
    if (key.number != peer.nextKey) return;
    ++peer.nextKey;
    if (peer.role == Role::player) seats_.playerKey(key.pressed, key.key, key.number);
}

// Whether a hello with `token` from `address` may take the second player's
// seat: nobody holds it and it waits for nobody, or it waits for this one. A
// second player coming back before its old link was noticed lost takes it
// from that link.
bool Admission::playerSeatFree(ResumeToken token, std::uint32_t address) {
    const double now = realMs_();
    if (held_ && now >= held_->untilMs) held_.reset();
    auto player = std::find_if(peers_.begin(), peers_.end(), [](const auto& entry) {
        return entry.second.welcomed && entry.second.role == Role::player;
    });
    if (player != peers_.end()) {
        if (token == 0 || token != player->second.token) return false;
        drop(player, "left", true);
    }
    if (!held_) return true;
    const bool awaited = token == 0 ? address == held_->address : token == held_->token;
    if (!awaited) return false;
    held_.reset();
    return true;
}

void Admission::greet(PeerAt found, const JoinerPacket& hello) {
    Peer& peer = found->second;
    if (!sameCode(hello.code, code_)) {
        strike(peer.address);
        refuse(found->first, Refusal::wrongCode);
        peers_.erase(found);
        return;
    }
    const bool playerTaken = !playerSeatFree(hello.token, peer.address);
    if (playerTaken && watchers() >= kMaxWatchers) {
        refuse(found->first, Refusal::full);
        peers_.erase(found);
        return;
    }
    peer.welcomed = true;
    peer.role = playerTaken ? Role::watcher : Role::player;
    peer.token = makeResumeToken();
    transport_.send(found->first, kControlChannel, true, welcomePacket(peer.role, peer.token));
    seats_.seated(found->first, peer.role);
}

void Admission::refuse(PeerId id, Refusal refusal) {
    transport_.send(id, kControlChannel, true, refusedPacket(refusal));
    transport_.disconnect(id);
}

void Admission::strike(std::uint32_t address) {
    const double now = realMs_();
    if (now - wrongCodesSecondMs_ >= 1000) {
        wrongCodesSecondMs_ = now;
        wrongCodesThisSecond_ = 0;
    }
    const bool guessing = ++wrongCodesThisSecond_ > kWrongCodesUnderGuessing;
    auto found = strikes_.find(address);
    if (found == strikes_.end()) {
        if (strikes_.size() >= kAddressesKept && now - sweptMs_ >= kSweepEveryMs) {
            sweptMs_ = now;
            std::erase_if(strikes_, [now](const auto& entry) {
                return now - entry.second.firstMs > kStrikeWindowMs && entry.second.blockedUntilMs <= now;
            });
        }
        if (strikes_.size() >= kAddressesKept) return;
        found = strikes_.emplace(address, Strikes{0, now, 0}).first;
    }
    Strikes& strikes = found->second;
    if (now - strikes.firstMs > kStrikeWindowMs) strikes = {0, now, strikes.blockedUntilMs};
    if (++strikes.count >= kStrikesToBlock || guessing) {
        strikes.blockedUntilMs = now + kBlockMs;
        strikes.count = 0;
    }
}

void Admission::dropSilentPeers() {
    const double now = realMs_();
    for (auto it = peers_.begin(); it != peers_.end();) {
        auto next = std::next(it);
        if (!it->second.welcomed && now - it->second.connectedMs > kHelloWithinMs) {
            transport_.disconnect(it->first);
            peers_.erase(it);
        } else if (it->second.welcomed && transport_.silentMs(it->first) >= kSilenceTimeoutMs) {
            drop(it, "left", true);
        }
        it = next;
    }
}

void Admission::drop(PeerAt found, const char* what, bool hold) {
    transport_.disconnect(found->first);
    forget(found, what, hold);
}

void Admission::forget(PeerAt found, const char* what, bool hold) {
    const bool welcomed = found->second.welcomed;
    const Role role = found->second.role;
    if (welcomed && role == Role::player && hold)
        held_ = HeldSeat{found->second.token, found->second.address, realMs_() + kSeatHeldMs};
    peers_.erase(found);
    if (welcomed) seats_.unseated(role, what);
}

bool Admission::anyoneSeated() const {
    return std::any_of(peers_.begin(), peers_.end(), [](const auto& entry) { return entry.second.welcomed; });
}

int Admission::watchers() const {
    return static_cast<int>(std::count_if(peers_.begin(), peers_.end(), [](const auto& entry) {
        return entry.second.welcomed && entry.second.role == Role::watcher;
    }));
}

std::vector<PeerId> Admission::seated() const {
    std::vector<PeerId> ids;
    for (const auto& [id, peer] : peers_)
        if (peer.welcomed) ids.push_back(id);
    return ids;
}

std::vector<PeerId> Admission::linked() const {
    std::vector<PeerId> ids;
    for (const auto& entry : peers_) ids.push_back(entry.first);
    return ids;
}

}  // namespace platform::net
