// What the host prints as it starts and when the router opened its port: the
// lines for each set of facts, the browser link, and the QR code's drawing in
// half blocks on a small known matrix. The QR code against libqrencode's own
// tool and a decoder is in announce_qr_posix_test.cpp.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/net/announce.h"

namespace platform::net {
namespace {

constexpr const char* kCode = "K7Q2MXHPR";
constexpr const char* kColours = "\x1b[40;37;1m";
constexpr const char* kPlain = "\x1b[0m";

std::string announced(const HostFacts& facts) {
    std::ostringstream out;
    announceHost(facts, out);
    return out.str();
}

std::string qrDrawingOf(const std::string& link) {
    const auto modules = qrCodeOf(link);
    return modules ? halfBlockDrawing(*modules) : "";
}

TEST(HostAnnouncement, TheLinesFollowTheFacts) {
    const std::string hosting = "hosting on port 27960, join code K7Q-2MX-HPR\n";
    const std::string first = "http://192.168.1.20:27960/#K7Q2MXHPR";
    struct Case {
        const char* what;
        HostFacts facts;
        std::string lines;
    };
    const std::vector<Case> cases = {
        {"no browser door: the port and the code alone",
         {27960, kCode, {"192.168.1.20"}, false, true},
         hosting},
        {"a link for each address, in their order",
         {27960, kCode, {"192.168.1.20", "10.0.0.5"}, true, false},
         hosting + "in a browser: " + first + "\nin a browser: http://10.0.0.5:27960/#K7Q2MXHPR\n"},
        {"on a terminal, the first link's QR code after the links",
         {27960, kCode, {"192.168.1.20", "10.0.0.5"}, true, true},
         hosting + "in a browser: " + first + "\nin a browser: http://10.0.0.5:27960/#K7Q2MXHPR\n" +
             qrDrawingOf(first)},
        {"no address a phone could reach: said, and the loopback link, with no QR code",
         {4000, kCode, {}, true, true},
         "hosting on port 4000, join code K7Q-2MX-HPR\n"
         "no network address of this computer was found that a phone could reach: browsers on this computer only\n"
         "in a browser: http://127.0.0.1:4000/#K7Q2MXHPR\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(announced(c.facts), c.lines);
    }
}

TEST(HostAnnouncement, TheQrCodeIsThereExactlyWhenTheBuildHasIt) {
    const std::string lines = announced({27960, kCode, {"192.168.1.20"}, true, true});
#ifdef PLATFORM_HAVE_QR_CODE
    EXPECT_NE(lines.find(kColours), std::string::npos);
#else
    EXPECT_EQ(lines.find(kColours), std::string::npos);
    EXPECT_FALSE(qrCodeOf("http://192.168.1.20:27960/#K7Q2MXHPR"));
#endif
    // Never drawn where standard output is not a terminal.
    EXPECT_EQ(announced({27960, kCode, {"192.168.1.20"}, true, false}).find('\x1b'), std::string::npos);
}

TEST(HostAnnouncement, TheInternetLinesFollowTheMapping) {
    struct Case {
        const char* what;
        InternetFacts facts;
        std::string lines;
    };
    const std::vector<Case> cases = {
        {"the UDP mapping, for native joiners", {"198.51.100.23", 27960, false, kCode, true},
         "over the internet: 198.51.100.23:27960\n"},
        {"the UDP mapping without a browser door", {"198.51.100.23", 27961, false, kCode, false},
         "over the internet: 198.51.100.23:27961\n"},
        {"the TCP mapping, for browsers, at its own outside port", {"198.51.100.23", 27962, true, kCode, true},
         "over the internet, in a browser: http://198.51.100.23:27962/#K7Q2MXHPR\n"},
        {"a TCP mapping without a browser door says nothing", {"198.51.100.23", 27960, true, kCode, false}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ostringstream out;
        announceInternet(c.facts, out);
        EXPECT_EQ(out.str(), c.lines);
    }
}

// Two rows a line: the upper half block for a light module over a dark one,
// the lower for the other way round, a space for two dark ones; a quiet zone
// of 4 light modules around, and an odd last row's missing half light too.
TEST(HostAnnouncement, TheQrCodeIsDrawnInHalfBlocksAroundAQuietZone) {
    const std::string full = "\u2588", upper = "\u2580", lower = "\u2584";
    const auto lightLine = [&](int side) {
        std::string drawn = kColours;
        for (int x = 0; x < side; ++x) drawn += full;
        return drawn + kPlain + "\n";
    };
    const auto framed = [&](const std::string& middle) {
        return std::string(kColours) + full + full + full + full + middle + full + full + full + full + kPlain + "\n";
    };
    // Dark on the diagonal of 2 x 2: rows 4 and 5 of the drawing share a line.
    const QrModules diagonal{2, {true, false, false, true}};
    EXPECT_EQ(halfBlockDrawing(diagonal),
              lightLine(10) + lightLine(10) + framed(lower + upper) + lightLine(10) + lightLine(10));
    // 3 x 3, dark but for the middle: 11 rows, the last line half outside.
    const QrModules ring{3, {true, true, true, true, false, true, true, true, true}};
    EXPECT_EQ(halfBlockDrawing(ring), lightLine(11) + lightLine(11) + framed(" " + lower + " ") +
                                          framed(lower + lower + lower) + lightLine(11) + lightLine(11));
}

TEST(HostAnnouncement, TheBrowserLinkCarriesTheCodeInItsFragment) {
    EXPECT_EQ(browserLink("10.0.0.5", 27960, kCode), "http://10.0.0.5:27960/#K7Q2MXHPR");
    EXPECT_EQ(browserLink("127.0.0.1", 1, kCode), "http://127.0.0.1:1/#K7Q2MXHPR");
}

}  // namespace
}  // namespace platform::net
