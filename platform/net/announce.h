// What the host prints on standard output as it starts, and when the router
// has opened its port: the port and the join code, a browser link for each
// address a phone on the same network could reach (when browsers can join),
// a QR code of the first link when standard output is a terminal (where the
// build has libqrencode), and the lines to send a friend outside. It is given
// the facts and an output stream, and asks the system nothing (but whether
// standard output, when that is the stream, is a Windows console, which takes
// the lines wide), so that each case is tested on a stream. These lines go to standard output only: the
// join code is never logged, and never shown in a notice on the screen.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace platform::net {

struct HostFacts {
    std::uint16_t port = 0;
    std::string code;                     // as made, without the dashes of its groups
    std::vector<std::string> addresses;  // reachable from a phone, best first
    bool browsersToo = false;            // whether the host's browser door is open
    bool terminal = false;               // whether standard output is a terminal
};

// "hosting on port PORT, join code CODE" and the browser lines after it.
void announceHost(const HostFacts& facts, std::ostream& out);

// What the router opened, for a friend outside.
struct InternetFacts {
    std::string publicAddress;
    std::uint16_t outsidePort = 0;
    bool tcp = false;  // the browser door's mapping, else the native joiners' (UDP)
    std::string code;
    bool browsersToo = false;
};

// "over the internet: PUBLIC:PORT" for a UDP mapping; for a TCP one, when
// browsers can join, "over the internet, in a browser: http://PUBLIC:PORT/#CODE".
void announceInternet(const InternetFacts& facts, std::ostream& out);

// The link a browser opens: the code in the fragment, which a browser never
// sends in its request.
std::string browserLink(std::string_view address, std::uint16_t port, std::string_view code);

// A QR code's modules, row by row, true for dark.
struct QrModules {
    int width = 0;
    std::vector<bool> dark;
    // Outside the matrix, light.
    bool at(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < width && dark[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    }
};

// `text` as a QR code at error-correction level M; nothing when the build has
// no libqrencode or the text does not fit.
std::optional<QrModules> qrCodeOf(std::string_view text);

// The modules drawn two rows a line with Unicode half blocks, light in bright
// white on black, around a light quiet zone of 4 modules, so that it scans on
// a light terminal and a dark one alike.
std::string halfBlockDrawing(const QrModules& modules);

}  // namespace platform::net
