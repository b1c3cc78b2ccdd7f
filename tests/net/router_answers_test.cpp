// What the host makes of a home router's answers when it opens its port
// (router_answers.h): the kind of outside address, URLs that leave the
// router, and text from the router made safe to print.
#include "platform/net/router_answers.h"

#include <gtest/gtest.h>

namespace platform::net {
namespace {

// An address goes from text to a number, from there to its kind, and back to text. The number must
// keep all four parts in order for the last step to match.
TEST(RouterAnswers, AddressKindsFollowTheReservedBlocks) {
    struct Case {
        const char* address;
        AddressKind kind;
    };
    const Case cases[] = {
        {"11.0.0.1", AddressKind::publicAddress},      {"8.8.8.8", AddressKind::publicAddress},
        {"10.1.2.3", AddressKind::privateAddress},     {"172.16.0.1", AddressKind::privateAddress},
        {"172.31.255.255", AddressKind::privateAddress}, {"172.32.0.1", AddressKind::publicAddress},
        {"192.168.77.1", AddressKind::privateAddress}, {"100.64.0.1", AddressKind::sharedAddress},
        {"100.127.255.254", AddressKind::sharedAddress}, {"100.128.0.1", AddressKind::publicAddress},
        {"203.0.113.1", AddressKind::reservedAddress}, {"198.51.100.9", AddressKind::reservedAddress},
        {"192.0.2.1", AddressKind::reservedAddress},   {"127.0.0.1", AddressKind::reservedAddress},
        {"169.254.1.1", AddressKind::reservedAddress}, {"224.0.0.1", AddressKind::reservedAddress},
        {"255.255.255.255", AddressKind::reservedAddress}, {"0.0.0.0", AddressKind::reservedAddress},
    };
    for (const Case& c : cases) {
        const auto address = readDottedAddress(c.address);
        ASSERT_TRUE(address) << c.address;
        EXPECT_EQ(kindOfAddress(*address), c.kind) << c.address;
        EXPECT_EQ(dottedAddress(*address), c.address);
        // A reason is given for each kind except the public one, where the empty text means that
        // nothing stands in the way.
        EXPECT_EQ(unreachableBecause(c.kind).empty(), c.kind == AddressKind::publicAddress) << c.address;
    }
}

TEST(RouterAnswers, OnlyFourDottedNumbersAreAnAddress) {
    // The whole text has to be used up, so a space or a line break at the end is refused. "0001"
    // is refused for its length, although its value would fit.
    for (const char* text : {"", "1.2.3", "1.2.3.4.5", "256.1.1.1", "1.2.3.4 ", "a.b.c.d", "1..2.3", "0001.2.3.4",
                             "1.2.3.-4", "-1.2.3.4", "1.2.3.4\n"})
        EXPECT_FALSE(readDottedAddress(text)) << '"' << text << '"';
}

TEST(RouterAnswers, AControlUrlMustStayOnTheRouterAtHome) {
    struct Case {
        const char* description;
        const char* control;
        bool followed;
    };
    const Case cases[] = {
        {"http://192.168.1.1:5000/rootDesc.xml", "http://192.168.1.1:5000/ctl/IPConn", true},
        {"http://192.168.1.1:5000/rootDesc.xml", "http://192.168.1.99:5000/ctl/IPConn", false},
        {"http://192.168.1.1:5000/rootDesc.xml", "http://8.8.8.8/ctl", false},
        {"http://8.8.8.8/rootDesc.xml", "http://8.8.8.8/ctl", false},
        {"http://192.168.1.1/d.xml", "http://user@192.168.1.1/ctl", false},
        {"http://192.168.1.1/d.xml", "https://192.168.1.1/ctl", false},
        {"http://192.168.1.1/d.xml", "", false},
        {"http://router.home/d.xml", "http://router.home/ctl", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(controlStaysOnRouter(c.description, c.control), c.followed) << c.description << " " << c.control;
    EXPECT_EQ(hostOfUrl("http://10.0.0.1:80/x"), "10.0.0.1");
    EXPECT_FALSE(hostOfUrl("ftp://10.0.0.1/"));
}

TEST(RouterAnswers, ANatPmpMappingMustBeOfThePortAskedFor) {
    struct Case {
        NatPmpMapping answer;
        std::uint32_t lease;
        bool taken;
    };
    // An answer must match the protocol flag and the inside port asked for. With a lease above 0
    // it also needs an outside port and a lifetime that are not 0. A lease of 0 asks for a
    // removal, where zeros are the right answer.
    const Case cases[] = {
        {{true, 27960, 27960, 1800}, 1800, true},
        {{true, 27960, 40000, 1800}, 1800, true},  // another outside port: said, and taken
        {{true, 27961, 27960, 1800}, 1800, false},
        {{false, 27960, 27960, 1800}, 1800, false},
        {{true, 27960, 0, 1800}, 1800, false},
        {{true, 27960, 27960, 0}, 1800, false},
        {{true, 27960, 0, 0}, 0, true},  // a removal's answer
    };
    for (const Case& c : cases)
        EXPECT_EQ(natPmpMappingProblem(c.answer, true, 27960, c.lease).empty(), c.taken)
            << c.answer.privatePort << " " << c.answer.publicPort << " " << c.answer.lifetimeSeconds;
}

TEST(RouterAnswers, RouterTextIsCutAndPrintable) {
    EXPECT_EQ(printableFromRouter("Action Failed"), "Action Failed");
    // The line break, the escape character and the byte 0xff each become one '?'. The "[2J" stays,
    // being plain text once the escape before it is gone.
    EXPECT_EQ(printableFromRouter("a\nb\x1b[2Jc\xff"), "a?b?[2Jc?");
    EXPECT_EQ(printableFromRouter(std::string(500, 'x')).size(), 80u);
    // Code 0 means success, so there is no refusal to put into words.
    EXPECT_EQ(natPmpRefusal(0), "");
    EXPECT_NE(natPmpRefusal(2).find("not to open"), std::string::npos);
    // The number itself appears in the text, so a code without words of its own can still be
    // looked up.
    EXPECT_NE(natPmpRefusal(77).find("77"), std::string::npos);
}

}  // namespace
}  // namespace platform::net
