// The joint count of the host's links over its doors: the share of one
// address and the whole are reckoned over every door, and the unfinished link
// that waited longest, at whichever door, makes room for a new one.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/net/link_count.h"

namespace {

using platform::net::LinkCount;

// A door holding links from given addresses, some unfinished since a time.
class FakeDoor final : public LinkCount::Door {
public:
    struct Link {
        std::uint32_t address = 0;
        std::optional<double> unfinishedSinceMs;
    };
    std::vector<Link> links;

    std::size_t linksHeld() const override { return links.size(); }
    std::size_t linksFrom(std::uint32_t address) const override {
        return static_cast<std::size_t>(
            std::count_if(links.begin(), links.end(), [&](const Link& link) { return link.address == address; }));
    }
    std::optional<double> oldestUnfinishedSinceMs() const override {
        const auto oldest = oldestUnfinished();
        return oldest == links.end() ? std::nullopt : oldest->unfinishedSinceMs;
    }
    void closeOldestUnfinished() override { links.erase(oldestUnfinished()); }

private:
    std::vector<Link>::const_iterator oldestUnfinished() const {
        auto oldest = links.end();
        for (auto it = links.begin(); it != links.end(); ++it)
            if (it->unfinishedSinceMs && (oldest == links.end() || *it->unfinishedSinceMs < *oldest->unfinishedSinceMs))
                oldest = it;
        return oldest;
    }
};

TEST(LinkCount, OneAddressesShareIsCountedOverEveryDoor) {
    FakeDoor udp, tcp;
    LinkCount count(10, 3);
    count.add(udp);
    count.add(tcp);
    udp.links = {{7, {}}, {7, 5.0}};
    tcp.links = {{7, {}}};
    EXPECT_FALSE(count.makeRoom(7));
    EXPECT_TRUE(count.makeRoom(8));
    EXPECT_EQ(udp.links.size() + tcp.links.size(), 3u) << "nothing closed while a slot is free";
}

TEST(LinkCount, WhenFullTheOldestUnfinishedLinkOfAnyDoorGoes) {
    struct Case {
        double udpSinceMs, tcpSinceMs;
        std::size_t udpLeft, tcpLeft;
    };
    for (const Case& c : {Case{100, 200, 1, 2}, Case{300, 200, 2, 1}}) {
        FakeDoor udp, tcp;
        LinkCount count(4, 4);
        count.add(udp);
        count.add(tcp);
        udp.links = {{1, {}}, {2, c.udpSinceMs}};
        tcp.links = {{3, {}}, {4, c.tcpSinceMs}};
        EXPECT_TRUE(count.makeRoom(5));
        EXPECT_EQ(udp.links.size(), c.udpLeft);
        EXPECT_EQ(tcp.links.size(), c.tcpLeft);
    }
}

TEST(LinkCount, FullOfFinishedLinksRefusesAndALeavingDoorIsNotAsked) {
    FakeDoor udp, tcp;
    LinkCount count(2, 2);
    count.add(udp);
    count.add(tcp);
    udp.links = {{1, {}}};
    tcp.links = {{2, {}}};
    EXPECT_FALSE(count.makeRoom(3));
    count.remove(tcp);
    EXPECT_TRUE(count.makeRoom(3));
}

}  // namespace
