// The host's QR code against tools from outside the game: its drawing is the
// one `qrencode -t ANSIUTF8` makes of the same link, and a decoder
// (`zbarimg`) reads the link back from the modules. Each tool missing, or a
// build without libqrencode, skips its check, saying so.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/net/announce.h"

namespace platform::net {
namespace {

const std::vector<std::string> kLinks = {"http://192.168.1.20:27960/#K7Q2MXHPR", "http://10.0.0.5:1/#ABCDEFGHJ",
                                         "http://172.31.255.254:65535/#Z9Z9Z9Z9Z"};

bool haveTool(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

std::string outputOf(const std::string& command) {
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, got);
        ::pclose(pipe);
    }
    return output;
}

// The modules as a grey picture, 4 pixels a module, in a light quiet zone.
void writePicture(const QrModules& modules, const std::filesystem::path& path) {
    constexpr int kScale = 4, kZone = 4;
    const int side = (modules.width + 2 * kZone) * kScale;
    std::ofstream out(path, std::ios::binary);
    out << "P5\n" << side << " " << side << "\n255\n";
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            out.put(modules.at(x / kScale - kZone, y / kScale - kZone) ? char(0) : char(255));
}

TEST(HostQrCode, TheDrawingIsQrencodesOwn) {
    if (!qrCodeOf(kLinks[0])) GTEST_SKIP() << "this build has no libqrencode";
    if (!haveTool("qrencode")) GTEST_SKIP() << "no qrencode to compare with";
    for (const std::string& link : kLinks) {
        SCOPED_TRACE(link);
        EXPECT_EQ(halfBlockDrawing(*qrCodeOf(link)), outputOf("qrencode -t ANSIUTF8 -l M -m 4 '" + link + "'"));
    }
}

TEST(HostQrCode, ADecoderReadsTheLinkBack) {
    if (!qrCodeOf(kLinks[0])) GTEST_SKIP() << "this build has no libqrencode";
    if (!haveTool("zbarimg")) GTEST_SKIP() << "no zbarimg to decode with";
    const std::filesystem::path picture =
        std::filesystem::temp_directory_path() / ("host-qr-" + std::to_string(::getpid()) + ".pgm");
    for (const std::string& link : kLinks) {
        SCOPED_TRACE(link);
        const QrModules modules = *qrCodeOf(link);
        writePicture(modules, picture);
        EXPECT_EQ(outputOf("zbarimg --raw -q '" + picture.string() + "' 2>/dev/null"), link + "\n");
    }
    std::filesystem::remove(picture);
}

}  // namespace
}  // namespace platform::net
