// The host's lines on standard output (announce.h).
#include "platform/net/announce.h"

#ifdef PLATFORM_HAVE_QR_CODE
#include <qrencode.h>
#endif

#include <iostream>
#include <sstream>

#include "platform/net/protocol.h"
#include "platform/system/system.h"

namespace platform::net {
namespace {

constexpr int kQuietZone = 4;
// Each line of the drawing in its own colours: bright white on black, the
// light modules drawn, the dark ones left to the background.
constexpr std::string_view kColours = "\x1b[40;37;1m";
constexpr std::string_view kPlain = "\x1b[0m";

// A module of the drawing, its quiet zone included; beyond the zone's last
// row, which an odd height leaves half a line of, light too.
bool lightAt(const QrModules& modules, int x, int y) { return !modules.at(x - kQuietZone, y - kQuietZone); }

std::string_view halfBlock(bool upperLight, bool lowerLight) {
    if (upperLight && lowerLight) return "\u2588";  // full block
    if (upperLight) return "\u2580";                // upper half
    if (lowerLight) return "\u2584";                // lower half
    return " ";
}

void printQrCode(const std::string& link, std::ostream& out) {
    if (const auto modules = qrCodeOf(link)) out << halfBlockDrawing(*modules);
}

// The lines, to standard output that is a Windows console written wide
// (writeToConsole), since its C runtime would turn the drawing's UTF-8
// through the ANSI code page; to any other stream as they are.
void put(std::ostream& out, const std::string& lines) {
    if (&out == &std::cout) {
        out.flush();
        if (platform::writeToConsole(lines)) return;
    }
    out << lines;
}

void announceHostTo(const HostFacts& facts, std::ostream& out) {
    out << "hosting on port " << facts.port << ", join code " << groupedJoinCode(facts.code) << "\n";
    if (!facts.browsersToo) return;
    if (facts.addresses.empty()) {
        out << "no network address of this computer was found that a phone could reach: browsers on this computer "
               "only\n";
        out << "in a browser: " << browserLink("127.0.0.1", facts.port, facts.code) << "\n";
        return;
    }
    for (const std::string& address : facts.addresses)
        out << "in a browser: " << browserLink(address, facts.port, facts.code) << "\n";
    if (facts.terminal) printQrCode(browserLink(facts.addresses.front(), facts.port, facts.code), out);
}

void announceInternetTo(const InternetFacts& facts, std::ostream& out) {
    if (!facts.tcp)
        out << "over the internet: " << facts.publicAddress << ":" << facts.outsidePort << "\n";
    else if (facts.browsersToo)
        out << "over the internet, in a browser: " << browserLink(facts.publicAddress, facts.outsidePort, facts.code)
            << "\n";
}

}  // namespace

std::string browserLink(std::string_view address, std::uint16_t port, std::string_view code) {
    return "http://" + std::string(address) + ":" + std::to_string(port) + "/#" + std::string(code);
}

void announceHost(const HostFacts& facts, std::ostream& out) {
    std::ostringstream lines;
    announceHostTo(facts, lines);
    put(out, lines.str());
}

void announceInternet(const InternetFacts& facts, std::ostream& out) {
    std::ostringstream lines;
    announceInternetTo(facts, lines);
    put(out, lines.str());
}

std::optional<QrModules> qrCodeOf(std::string_view text) {
#ifdef PLATFORM_HAVE_QR_CODE
    const std::string terminated(text);
    QRcode* code = QRcode_encodeString(terminated.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!code) return std::nullopt;
    QrModules modules;
    modules.width = code->width;
    const std::size_t count = std::size_t(code->width) * std::size_t(code->width);
    modules.dark.reserve(count);
    for (std::size_t i = 0; i < count; ++i) modules.dark.push_back((code->data[i] & 1) != 0);
    QRcode_free(code);
    return modules;
#else
    (void)text;
    return std::nullopt;
#endif
}

std::string halfBlockDrawing(const QrModules& modules) {
    const int side = modules.width + 2 * kQuietZone;
    std::string drawing;
    for (int y = 0; y < side; y += 2) {
        drawing += kColours;
        for (int x = 0; x < side; ++x) drawing += halfBlock(lightAt(modules, x, y), lightAt(modules, x, y + 1));
        drawing += kPlain;
        drawing += "\n";
    }
    return drawing;
}

}  // namespace platform::net
