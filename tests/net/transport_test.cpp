// The transport over a path that loses some datagrams: large packets, which
// go in pieces, must not wear the link out.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <enet/enet.h>

#include "net/lossy_proxy.h"
#include "net/raw_link.h"
#include "platform/net/protocol.h"
#include "platform/net/transport.h"

namespace {

using namespace platform::net;
using Clock = std::chrono::steady_clock;

// Whether `transport` gets a packet equal to `wanted` within `seconds`.
bool receives(Transport& transport, const std::vector<std::uint8_t>& wanted, int seconds) {
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < deadline) {
        auto event = transport.poll(5);
        if (event && event->kind == TransportEvent::Kind::received && event->data == wanted) return true;
    }
    return false;
}

// A link to `host` through `port` (the host's own, or a relay's), once the
// host has the joiner too; nullptr if it cannot be made. `joiner` is the
// joiner as the host names it, `hostPeer` the host as the link names it.
std::unique_ptr<Transport> joinedLink(Transport& host, std::uint16_t port, PeerId& joiner, PeerId* hostPeer = nullptr) {
    std::atomic<bool> joined = false;
    std::thread listening([&] {
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (!joined && Clock::now() < deadline)
            if (auto event = host.poll(5); event && event->kind == TransportEvent::Kind::connected) {
                joiner = event->peer;
                joined = true;
            }
    });
    PeerId linkHost = 0;
    std::string error;
    auto link = connectTo("127.0.0.1", port, 5000, linkHost, error);
    // The host has the joiner once its last word of the handshake goes out.
    while (link && !joined) link->poll(5);
    listening.join();
    if (!joined) link.reset();
    if (hostPeer) *hostPeer = linkHost;
    return link;
}

TEST(EnetTransport, LargePacketsWithPiecesLostOnTheWayLeaveTheLinkWorking) {
    std::string error;
    auto host = listenOn(0, 1, 1, error);
    ASSERT_TRUE(host) << error;
    net_run::LossyProxy proxy(host->port(), net_run::PathFaults{0.1, 2, 1, 7});
    PeerId joiner = 0;
    auto link = joinedLink(*host, proxy.port(), joiner);
    ASSERT_TRUE(link);

    // Whole screens of noise, each in many pieces, most of them with a piece
    // lost on the way, together far more than a peer keeps while it waits for
    // the rest of a packet; then a small packet that must still come.
    std::vector<std::uint8_t> large(20000);
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::uint8_t>(i * 7919 % 251);
    for (int packet = 0; packet < 60; ++packet) {
        large[0] = static_cast<std::uint8_t>(packet);
        host->send(joiner, kFrameChannel, false, large);
        host->flush();
        link->poll(1);
        host->poll(1);
    }
    const std::vector<std::uint8_t> last{1, 2, 3};
    host->send(joiner, kControlChannel, true, last);
    std::atomic<bool> serving = true;
    std::thread hostService([&] {
        while (serving) host->poll(5);
    });
    EXPECT_TRUE(receives(*link, last, 10));
    serving = false;
    hostService.join();
}

TEST(EnetTransport, LinksLeftUnfinishedFromOneAddressLeaveRoomForAnother) {
    std::string error;
    auto host = listenOn(0, 4, 2, error);
    ASSERT_TRUE(host) << error;
    std::atomic<bool> serving = true;
    std::thread hostService([&] {
        while (serving) host->poll(5);
    });
    // A stranger opens more links than the host holds and never finishes one.
    std::vector<std::unique_ptr<net_run::RawLink>> stranger;
    for (int i = 0; i < 6; ++i) stranger.push_back(std::make_unique<net_run::RawLink>("127.0.0.1", host->port()));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    net_run::RawLink friendLink("127.0.0.2", host->port());
    EXPECT_TRUE(friendLink.connectsWithin(3000));
    serving = false;
    hostService.join();
}

// The host's slots all held by links that never finish, from more addresses
// than it has slots, and more coming all the while: a friend elsewhere still
// gets in within a few seconds.
TEST(EnetTransport, LinksLeftUnfinishedFromManyAddressesDoNotKeepAFriendOut) {
    std::string error;
    auto host = listenOn(0, 6, 2, error);
    ASSERT_TRUE(host) << error;
    std::atomic<bool> serving = true;
    std::thread hostService([&] {
        while (serving) host->poll(5);
    });
    std::vector<std::unique_ptr<net_run::RawLink>> stranger;
    const auto openMore = [&](int round) {
        for (int address = 1; address <= 8; ++address)
            stranger.push_back(std::make_unique<net_run::RawLink>(("127.0.1." + std::to_string(address + 8 * round)).c_str(),
                                                         host->port()));
    };
    openMore(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::atomic<bool> opening = true;
    std::thread more([&] {
        for (int round = 1; opening && round < 30; ++round) {
            openMore(round);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    net_run::RawLink friendLink("127.0.0.2", host->port());
    EXPECT_TRUE(friendLink.connectsWithin(3000));
    opening = false;
    more.join();
    serving = false;
    hostService.join();
}

// An attempt beyond an address's share is answered that there is no room, so
// the joiner can say so; a link that never finished is let go within seconds,
// after which the address is let in again.
TEST(EnetTransport, NoRoomIsAnsweredAndAnUnfinishedLinkGoesWithinSeconds) {
    std::string error;
    auto host = listenOn(0, 4, 1, error);
    ASSERT_TRUE(host) << error;
    std::atomic<bool> serving = true;
    std::thread hostService([&] {
        while (serving) host->poll(5);
    });
    net_run::RawLink stranger("127.0.0.1", host->port());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    PeerId hostPeer = 0;
    bool noRoom = false;
    const auto asked = Clock::now();
    EXPECT_FALSE(connectTo("127.0.0.1", host->port(), 5000, hostPeer, error, &noRoom));
    EXPECT_TRUE(noRoom) << error;
    EXPECT_LT(Clock::now() - asked, std::chrono::seconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    noRoom = false;
    EXPECT_TRUE(connectTo("127.0.0.1", host->port(), 3000, hostPeer, error, &noRoom)) << error;
    EXPECT_FALSE(noRoom);
    serving = false;
    hostService.join();
}

// Links let go by the host whose other end went away without a word, as a
// guesser given a wrong code does, hold their slots for ENet's whole timeout
// waiting for an acknowledgement: a friend still gets one of them.
TEST(EnetTransport, LinksLetGoWhoseOtherEndVanishedDoNotKeepAFriendOut) {
    std::string error;
    auto host = listenOn(0, 2, 2, error);
    ASSERT_TRUE(host) << error;
    for (const char* from : {"127.0.0.3", "127.0.0.4"}) {
        net_run::RawLink guesser(from, host->port());
        std::optional<PeerId> joined;
        const auto deadline = Clock::now() + std::chrono::seconds(3);
        while (!joined && Clock::now() < deadline) {
            guesser.connectsWithin(5);
            if (auto event = host->poll(5); event && event->kind == TransportEvent::Kind::connected) joined = event->peer;
        }
        ASSERT_TRUE(joined);
        host->disconnect(*joined);
        host->flush();
    }  // each guesser gone without acknowledging
    std::atomic<bool> serving = true;
    std::thread hostService([&] {
        while (serving) host->poll(5);
    });
    net_run::RawLink friendLink("127.0.0.2", host->port());
    EXPECT_TRUE(friendLink.connectsWithin(3000));
    serving = false;
    hostService.join();
}

// Every slot held by a finished link: no room, rather than no answer.
TEST(EnetTransport, ATakenHostAnswersNoRoom) {
    std::string error;
    auto host = listenOn(0, 1, 2, error);
    ASSERT_TRUE(host) << error;
    PeerId joiner = 0;
    auto link = joinedLink(*host, host->port(), joiner);
    ASSERT_TRUE(link);
    std::atomic<bool> serving = true;
    std::thread hostService([&] {
        while (serving) host->poll(5);
    });
    PeerId hostPeer = 0;
    bool noRoom = false;
    EXPECT_FALSE(connectTo("127.0.0.1", host->port(), 5000, hostPeer, error, &noRoom));
    EXPECT_TRUE(noRoom) << error;
    serving = false;
    hostService.join();
}

TEST(EnetTransport, AWaitLastsItsFractionOfAMillisecondAndEndsAsAPacketComes) {
    std::string error;
    auto host = listenOn(0, 1, 1, error);
    ASSERT_TRUE(host) << error;
    PeerId joiner = 0;
    auto link = joinedLink(*host, host->port(), joiner);
    ASSERT_TRUE(link);
    // Nothing comes: the wait lasts what was asked, fraction and all (a
    // wait counted in the library's whole milliseconds may end a tick early).
    for (double asked : {0.5, 2.5}) {
        const auto started = Clock::now();
        while (link->poll(asked)) {
        }
        const double waited = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        EXPECT_GE(waited, asked);
    }
    // A packet that comes during a long wait ends it.
    const std::vector<std::uint8_t> packet{4, 5, 6};
    std::thread sending([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        host->send(joiner, kControlChannel, true, packet);
        host->flush();
    });
    const auto started = Clock::now();
    std::optional<TransportEvent> event;
    while (!event || event->kind != TransportEvent::Kind::received) event = link->poll(60000);
    const double waited = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    sending.join();
    EXPECT_EQ(event->data, packet);
    EXPECT_LT(waited, 60000);
}

// A peer whose datagrams come while ours to it are lost is heard all along,
// though it acknowledges nothing: ENet sends no pings while a reliable packet
// of ours waits for its retry, and counts only acknowledgements.
TEST(EnetTransport, APeerThatSendsIsHeardWhileNothingOfOursReachesIt) {
    std::string error;
    auto host = listenOn(0, 1, 1, error);
    ASSERT_TRUE(host) << error;
    net_run::LossyProxy proxy(host->port(), net_run::PathFaults{0, 1, 0, 1});
    PeerId joiner = 0, hostPeer = 0;
    auto link = joinedLink(*host, proxy.port(), joiner, &hostPeer);
    ASSERT_TRUE(link);
    proxy.setLossRate(net_run::LossyProxy::toJoiner, 1);
    host->send(joiner, kControlChannel, true, std::vector<std::uint8_t>{1});
    host->flush();
    const std::vector<std::uint8_t> word{2};
    const auto until = Clock::now() + std::chrono::milliseconds(kSilenceTimeoutMs + 500);
    while (Clock::now() < until) {
        link->send(hostPeer, kFrameChannel, false, word);
        link->flush();
        for (int i = 0; i < 10; ++i) {
            host->poll(10);
            link->poll(0);
        }
    }
    EXPECT_LT(host->silentMs(joiner), kSilenceTimeoutMs / 3);
}

}  // namespace
