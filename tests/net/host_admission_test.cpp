// Who the host lets in, on a transport that hands over what the test puts in
// it: blocks that hold however many strangers strike after them, a right code
// taken at once while a guesser is at work, a seated joiner's packets all
// read however fast they come, its acknowledgements and the copies of its
// keys taken beside them (each key once, in its turn), and
// another version's hello answered that the versions differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "net/scripted_transport.h"
#include "platform/net/host_admission.h"
#include "platform/net/protocol.h"

namespace {

using namespace platform::net;

constexpr const char* kCode = "AB23CDEFG";

class CountingSeats final : public Admission::Seats {
public:
    void seated(PeerId, Role role) override { roles.push_back(role); }
    void unseated(Role, const char*) override { ++unseatings; }
    void acknowledged(PeerId peer, std::uint32_t frame) override { acknowledgements.push_back({peer, frame}); }
    void playerKey(bool pressed, std::string key, std::uint32_t number) override {
        presses += pressed ? 1 : 0;
        keys.push_back({number, pressed, std::move(key)});
    }
    std::vector<NumberedKey> keys;
    std::vector<Role> roles;
    std::vector<std::pair<PeerId, std::uint32_t>> acknowledgements;
    int unseatings = 0;
    int presses = 0;
};

class AdmissionTest : public ::testing::Test {
protected:
    // A new link from `address`, which then says `code`; the refusal the host
    // answered with, if any.
    std::optional<Refusal> tryCode(std::uint32_t address, const std::string& code) {
        const PeerId peer = nextPeer_++;
        const std::size_t before = transport_.sent.size();
        admission_.handle({TransportEvent::Kind::connected, peer, address, 0, {}});
        if (transport_.sent.size() == before)
            admission_.handle({TransportEvent::Kind::received, peer, address, kControlChannel, helloPacket(0, code)});
        for (std::size_t i = before; i < transport_.sent.size(); ++i) {
            auto packet = readHostPacket(transport_.sent[i].bytes);
            if (packet && packet->kind == HostKind::refused) return packet->refusal;
        }
        return std::nullopt;
    }

    double nowMs_ = 0;
    ScriptedTransport transport_;
    CountingSeats seats_;
    Admission admission_{transport_, kCode, seats_, [this] { return nowMs_; }};
    PeerId nextPeer_ = 1;
};

TEST_F(AdmissionTest, ABlockHoldsHoweverManyAddressesStrikeAfterIt) {
    const std::uint32_t guesser = 0x0200007f;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(tryCode(guesser, "ZZZZZZZZZ"), Refusal::wrongCode);
    EXPECT_EQ(tryCode(guesser, kCode), Refusal::tooManyTries);
    // More addresses than the host keeps strike after it, each once, within
    // the block's minute (so fast that each of them is blocked too).
    for (std::uint32_t i = 0; i < 70000; ++i) {
        nowMs_ += 50000.0 / 70000;
        EXPECT_EQ(tryCode(0x0a000000 + i, "ZZZZZZZZZ"), Refusal::wrongCode);
    }
    EXPECT_EQ(tryCode(guesser, kCode), Refusal::tooManyTries);
    nowMs_ += 11000;
    EXPECT_EQ(tryCode(guesser, kCode), std::nullopt);
    EXPECT_EQ(seats_.roles, std::vector<Role>{Role::player});
}

TEST_F(AdmissionTest, WhileSomeoneGuessesOneWrongCodeBlocksAndARightOneIsTakenAtOnce) {
    // Hundreds of addresses, each with one wrong code in the same second.
    for (std::uint32_t i = 0; i < 500; ++i) tryCode(0x0a000000 + i, "ZZZZZZZZZ");
    EXPECT_EQ(tryCode(0x0a000000 + 400, "ZZZZZZZZZ"), Refusal::tooManyTries);
    EXPECT_EQ(tryCode(0x0b000000, kCode), std::nullopt);
    EXPECT_EQ(seats_.roles, std::vector<Role>{Role::player});
    // One wrong code among few in a second is only a strike.
    nowMs_ += 120000;
    EXPECT_EQ(tryCode(0x0c000000, "ZZZZZZZZZ"), Refusal::wrongCode);
    EXPECT_EQ(tryCode(0x0c000000, kCode), std::nullopt);
}

TEST_F(AdmissionTest, EveryPacketOfASeatedJoinerIsReadHoweverManyComeInASecond) {
    const PeerId joiner = 1;
    admission_.handle({TransportEvent::Kind::connected, joiner, 0x0100007f, 0, {}});
    admission_.handle({TransportEvent::Kind::received, joiner, 0, kControlChannel, helloPacket(0, kCode)});
    std::uint32_t sequence = 1;
    for (int i = 0; i < 400; ++i) {
        admission_.handle({TransportEvent::Kind::received, joiner, 0, kControlChannel, keyPacket(sequence++, true, "8")});
        admission_.handle({TransportEvent::Kind::received, joiner, 0, kControlChannel, keyPacket(sequence++, false, "8")});
    }
    EXPECT_EQ(seats_.presses, 400);
    EXPECT_EQ(seats_.unseatings, 0);
    EXPECT_EQ(admission_.seated(), std::vector<PeerId>{joiner});
}

// Acknowledgements come on the frame channel, unnumbered: they are handed
// over beside the control channel's packets without moving its numbering.
TEST_F(AdmissionTest, ASeatedJoinersAcknowledgementsAreTakenBesideItsNumberedPackets) {
    const PeerId joiner = 1;
    admission_.handle({TransportEvent::Kind::connected, joiner, 0x0100007f, 0, {}});
    admission_.handle({TransportEvent::Kind::received, joiner, 0, kControlChannel, helloPacket(0, kCode)});
    admission_.handle({TransportEvent::Kind::received, joiner, 0, kFrameChannel, acknowledgementPacket(4)});
    admission_.handle({TransportEvent::Kind::received, joiner, 0, kControlChannel, keyPacket(1, true, "8")});
    admission_.handle({TransportEvent::Kind::received, joiner, 0, kFrameChannel, acknowledgementPacket(9)});
    EXPECT_EQ(seats_.presses, 1);
    EXPECT_EQ(seats_.acknowledgements, (std::vector<std::pair<PeerId, std::uint32_t>>{{joiner, 4}, {joiner, 9}}));
    EXPECT_EQ(admission_.seated(), std::vector<PeerId>{joiner});
    // A malformed one drops the joiner, as on the control channel.
    admission_.handle({TransportEvent::Kind::received, joiner, 0, kFrameChannel, {4, 1}});
    EXPECT_EQ(seats_.unseatings, 1);
}

std::vector<std::uint32_t> numbersOf(const std::vector<NumberedKey>& keys) {
    std::vector<std::uint32_t> numbers;
    for (const NumberedKey& key : keys) numbers.push_back(key.number);
    return numbers;
}

// Each key comes in its numbered packet and in copies among the recent keys,
// in any order: the host takes each once, in its turn, whichever brings it
// first, and a copy ahead of a key not yet come waits for it.
TEST_F(AdmissionTest, EachKeyIsTakenOnceInItsTurnFromItsPacketOrACopy) {
    const PeerId joiner = 1;
    admission_.handle({TransportEvent::Kind::connected, joiner, 0x0100007f, 0, {}});
    admission_.handle({TransportEvent::Kind::received, joiner, 0, kControlChannel, helloPacket(0, kCode)});
    const std::vector<NumberedKey> sent = {{1, true, "8"}, {2, false, "8"}, {3, true, "2"}, {4, false, "2"}};
    const auto reliable = [&](std::uint32_t number) {
        const NumberedKey& key = sent[number - 1];
        admission_.handle(
            {TransportEvent::Kind::received, joiner, 0, kControlChannel, keyPacket(number, key.pressed, key.key)});
    };
    const auto copies = [&](std::size_t from, std::size_t to) {
        const std::vector<NumberedKey> keys(sent.begin() + from - 1, sent.begin() + to);
        admission_.handle({TransportEvent::Kind::received, joiner, 0, kFrameChannel, recentKeysPacket(keys)});
    };
    copies(2, 3);  // ahead of key 1: waits
    EXPECT_TRUE(seats_.keys.empty());
    copies(1, 2);  // keys 1 and 2
    reliable(1);   // already taken
    copies(1, 3);  // 3 is new
    reliable(2);
    reliable(3);
    reliable(4);   // came first in its own packet
    copies(2, 4);
    EXPECT_EQ(numbersOf(seats_.keys), (std::vector<std::uint32_t>{1, 2, 3, 4}));
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(seats_.keys[i].pressed, sent[i].pressed);
        EXPECT_EQ(seats_.keys[i].key, sent[i].key);
    }
    EXPECT_EQ(admission_.seated(), std::vector<PeerId>{joiner});
    // The control channel keeps its strict turn, and a malformed copy drops the joiner.
    std::vector<std::uint8_t> noKeys = recentKeysPacket(sent);
    noKeys[5] = 0;
    admission_.handle({TransportEvent::Kind::received, joiner, 0, kFrameChannel, noKeys});
    EXPECT_EQ(seats_.unseatings, 1);
}

// A watcher's copies are read and checked as its packets are, and give the game nothing.
TEST_F(AdmissionTest, AWatchersRecentKeysReachNoGame) {
    tryCode(0x0100007f, kCode);
    const PeerId watcher = nextPeer_;
    EXPECT_EQ(tryCode(0x0200007f, kCode), std::nullopt);
    admission_.handle({TransportEvent::Kind::received, watcher, 0, kFrameChannel,
                       recentKeysPacket(std::vector<NumberedKey>{{1, true, "8"}})});
    EXPECT_TRUE(seats_.keys.empty());
    EXPECT_EQ(admission_.seated().size(), 2u);
}

// A hello with the code from a new link, from an address of its own unless
// given; the role and token of its welcome, if one came.
struct Welcomed {
    Role role;
    ResumeToken token;
};

class SeatTest : public AdmissionTest {
protected:
    std::optional<Welcomed> join(PeerId peer, ResumeToken token = 0, std::uint32_t address = 0) {
        const std::size_t before = transport_.sent.size();
        admission_.handle({TransportEvent::Kind::connected, peer, address ? address : 0x0a000000 + peer, 0, {}});
        admission_.handle({TransportEvent::Kind::received, peer, 0, kControlChannel, helloPacket(0, kCode, token)});
        for (std::size_t i = before; i < transport_.sent.size(); ++i) {
            auto packet = readHostPacket(transport_.sent[i].bytes);
            if (packet && packet->kind == HostKind::welcome && transport_.sent[i].peer == peer)
                return Welcomed{packet->role, packet->token};
        }
        return std::nullopt;
    }
    void lose(PeerId peer) { admission_.handle({TransportEvent::Kind::disconnected, peer, 0, 0, {}}); }
};

// A second player whose link is lost gets its seat back with its token
// within the hold; meanwhile a newcomer only watches, and after it the seat
// is the next newcomer's. One that quits holds nothing.
TEST_F(SeatTest, ALostSecondPlayersSeatWaitsForItsTokenAndAQuitOneDoesNot) {
    const auto first = join(1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->role, Role::player);
    EXPECT_NE(first->token, 0u);
    lose(1);
    nowMs_ += 1000;
    EXPECT_EQ(join(2)->role, Role::watcher);
    EXPECT_EQ(join(3, first->token ^ 1)->role, Role::watcher);
    nowMs_ += kSeatHeldMs - 2000;
    const auto back = join(4, first->token);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->role, Role::player);
    EXPECT_NE(back->token, first->token);

    // One that quits is let go at once and holds nothing: the next newcomer plays.
    const int unseatings = seats_.unseatings;
    admission_.handle({TransportEvent::Kind::received, 4, 0, kControlChannel, quitPacket(1)});
    EXPECT_EQ(seats_.unseatings, unseatings + 1);
    EXPECT_EQ(join(5)->role, Role::player);

    // Silence holds the seat as a lost link does, until the hold runs out.
    transport_.silence[5] = kSilenceTimeoutMs;
    admission_.dropSilentPeers();
    transport_.silence.erase(5);
    EXPECT_EQ(join(6)->role, Role::watcher);
    nowMs_ += kSeatHeldMs;
    EXPECT_EQ(join(7)->role, Role::player);
    EXPECT_EQ(std::count(seats_.roles.begin(), seats_.roles.end(), Role::player), 4);
}

// A native joiner started again has no token to give: a hello without one
// from the lost second player's address gets the seat back.
TEST_F(SeatTest, ASecondPlayerBackWithoutItsTokenFromItsAddressPlaysAgain) {
    ASSERT_EQ(join(1, 0, 0x0a000063)->role, Role::player);
    lose(1);
    nowMs_ += 5000;
    EXPECT_EQ(join(2, 0, 0x0a000064)->role, Role::watcher);
    EXPECT_EQ(join(3, 0, 0x0a000063)->role, Role::player);
}

// A second player back before its old link was noticed gone takes the seat
// from that link.
TEST_F(SeatTest, ASecondPlayerBackBeforeItsOldLinkWentTakesTheSeatFromIt) {
    const auto first = join(1);
    ASSERT_TRUE(first);
    const auto back = join(2, first->token);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->role, Role::player);
    EXPECT_EQ(admission_.seated(), std::vector<PeerId>{2});
    EXPECT_EQ(seats_.unseatings, 1);
}

// What an older or another program sends first is answered with a refusal a
// joiner of this version reads, and never seats or strikes.
TEST_F(AdmissionTest, AFirstPacketThatIsNotThisVersionsHelloIsToldTheVersionsDiffer) {
    const std::vector<std::uint8_t> cases[] = {
        {1, 0, 0, 0, 0, 'A', 'B', '2', '3', 'C', 'D'},  // the version before's hello
        acknowledgementPacket(0),                       // on the control channel
        keyPacket(0, true, "8"),
        {0x47, 0x45, 0x54, 0x20},
    };
    PeerId peer = 1;
    for (const auto& bytes : cases) {
        const std::size_t before = transport_.sent.size();
        admission_.handle({TransportEvent::Kind::connected, peer, 0x0100007f, 0, {}});
        admission_.handle({TransportEvent::Kind::received, peer, 0, kControlChannel, bytes});
        ASSERT_EQ(transport_.sent.size(), before + 1);
        auto answer = readHostPacket(transport_.sent.back().bytes);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->refusal, Refusal::versionDiffers);
        EXPECT_EQ(answer->hostVersion, kProtocolVersion);
        EXPECT_TRUE(admission_.linked().empty());
        ++peer;
    }
    // An acknowledgement from a peer not yet seated is no hello: it is let go unanswered.
    const std::size_t before = transport_.sent.size();
    admission_.handle({TransportEvent::Kind::connected, peer, 0x0100007f, 0, {}});
    admission_.handle({TransportEvent::Kind::received, peer, 0, kFrameChannel, acknowledgementPacket(0)});
    EXPECT_EQ(transport_.sent.size(), before);
    EXPECT_TRUE(admission_.linked().empty());
    EXPECT_TRUE(seats_.roles.empty());
    EXPECT_EQ(tryCode(0x0100007f, kCode), std::nullopt);  // the address is not blocked
}

}  // namespace
