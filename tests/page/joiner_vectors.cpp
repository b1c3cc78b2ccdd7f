// The shared test vectors between the C++ side of the protocol and the joiner
// page's reader and writer (tests/web/joiner_vectors.test.js):
//   joiner_vectors host   writes, as JSON, packets the host's code makes (frames
//                         in an order that tries the bases, a text screen, a
//                         frame in pieces, welcomes, every refusal, tones, remote
//                         input, the end, packets no host sends) with
//                         what the native joiner reads in each: its values, and
//                         for a frame whether it shows and the indexed picture;
//   joiner_vectors read   reads packets the page wrote, one a line in hex with
//                         the sequence number the host expects next, and prints
//                         for each, as JSON, what readJoinerPacket (or, for an
//                         acknowledgement, readAcknowledgement) made of it.
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/net/joiner_frames.h"
#include "platform/net/protocol.h"
#include "platform/output/picture.h"
#include "platform/screen.h"

namespace {

using namespace platform;
using namespace platform::net;
using Bytes = std::vector<std::uint8_t>;

// Two lower-case digits for each byte, the high half first and without separators, so the bytes 1
// and 0xaf become "01af". fromHex reads the same form back.
std::string hex(std::span<const std::uint8_t> bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Puts a backslash before a quote or a backslash and copies other characters as they are, then
// adds the surrounding quotes: a"b comes out as "a\"b".
std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// The switch has no default, so that a compiler which checks enum switches can point out a kind
// added later. The "?" after it is reached only by a value outside the listed kinds.
const char* kindName(HostKind kind) {
    switch (kind) {
        case HostKind::welcome: return "welcome";
        case HostKind::refused: return "refused";
        case HostKind::frame: return "frame";
        case HostKind::tone: return "tone";
        case HostKind::end: return "end";
        case HostKind::remoteInput: return "remoteInput";
        case HostKind::piece: return "piece";
    }
    return "?";
}

const char* refusalName(Refusal refusal) {
    switch (refusal) {
        case Refusal::wrongCode: return "wrongCode";
        case Refusal::full: return "full";
        case Refusal::tooManyTries: return "tooManyTries";
        case Refusal::versionDiffers: return "versionDiffers";
    }
    return "?";
}

// The text for upDown is "paddle", not the enumerator's own name. The words end up both in the
// JSON values and in the names of the remote input vectors.
const char* remoteName(RemoteInput remote) {
    switch (remote) {
        case RemoteInput::none: return "none";
        case RemoteInput::typing: return "typing";
        case RemoteInput::upDown: return "paddle";
    }
    return "?";
}

// Returns a fragment that begins with a comma, to be appended to a JSON object the caller has
// already opened and will close. The call changes frames and may change screen, so it has to be
// made exactly once for each frame, in the order of the packets.
std::string frameShown(const HostPacket& frame, JoinerFrames& frames, Screen& screen) {
    std::ostringstream out;
    out << ", \"frame\": " << frame.frame << ", \"base\": " << frame.base
        << ", \"keyframe\": " << (frame.keyframe ? "true" : "false") << ", \"mode\": \""
        << (frame.mode == ScreenMode::graphics ? "graphics" : "text") << "\"";
    const bool shown = frames.show(frame, screen);
    out << ", \"shown\": " << (shown ? "true" : "false");
    // The picture is taken from screen after the frame was applied, and only if it was. For a
    // frame that is not shown, the reader of the JSON gets "shown": false and no picture at all.
    if (shown) {
        const IndexedPicture picture = screenPicture(screen);
        out << ", \"picture\": {\"width\": " << picture.width << ", \"height\": " << picture.height
            << ", \"paletteSize\": " << picture.paletteSize << ", \"indices\": \"" << hex(picture.indices) << "\"}";
    }
    return out.str();
}

// What the native joiner reads in `bytes`, and for a frame (or the piece that
// completes one) what it shows.
std::string readAsJoiner(const Bytes& bytes, JoinerFrames& frames, FramePieces& pieces, Screen& screen) {
    const auto packet = readHostPacket(bytes);
    if (!packet) return "null";
    std::ostringstream out;
    // Streams print six significant digits by default, which would turn a start of 123456.789 ms
    // into 123457. Fifteen digits keep such values whole without showing the rounding noise of a
    // double.
    out << std::setprecision(15);
    out << "{\"kind\": \"" << kindName(packet->kind) << "\"";
    switch (packet->kind) {
        case HostKind::welcome:
            // The token is copied from bytes 2 to 9 of the packet itself, so its digits stand in
            // the order in which the bytes travel, whatever number they make.
            out << ", \"role\": \"" << (packet->role == Role::player ? "player" : "watcher") << "\", \"token\": \""
                << hex(std::span<const std::uint8_t>(bytes).subspan(2, 8)) << "\"";
            break;
        case HostKind::refused:
            out << ", \"refusal\": \"" << refusalName(packet->refusal) << "\", \"hostVersion\": " << packet->hostVersion;
            break;
        case HostKind::tone:
            out << ", \"startMs\": " << packet->startMs << ", \"durationMs\": " << packet->durationMs
                << ", \"frequencyHz\": " << packet->frequencyHz;
            break;
        case HostKind::end:
            out << ", \"status\": " << packet->status;
            break;
        case HostKind::frame:
            out << frameShown(*packet, frames, screen);
            break;
        case HostKind::remoteInput:
            out << ", \"input\": \"" << remoteName(packet->remote) << "\"";
            break;
        case HostKind::piece: {
            out << ", \"piece\": " << packet->piece << ", \"pieces\": " << packet->pieces;
            // pieces keeps what earlier packets brought, and take gives back a packet only when
            // this piece makes one whole. That packet then goes through readHostPacket like one
            // that arrived undivided, and counts as completing a frame only if it reads as one.
            const auto whole = pieces.take(*packet);
            const auto frame = whole ? readHostPacket(*whole) : std::nullopt;
            out << ", \"completes\": " << (frame && frame->kind == HostKind::frame ? "true" : "false");
            if (frame && frame->kind == HostKind::frame) out << frameShown(*frame, frames, screen);
            break;
        }
    }
    return out.str() + "}";
}

// The step from pixel to pixel grows by one with each row, so neighbouring rows differ and a row
// put in the wrong place would show. With seed 1, row 0 runs 0, 1, 2 and row 1 runs 1, 3, 5; the
// pixel at x = 3, y = 2 is 3 * 3 + 2 = 11. Values wrap at 256.
Screen graphicsScreen(int seed) {
    Screen screen;
    screen.mode = ScreenMode::graphics;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            screen.pixels[y * kScreenWidth + x] = static_cast<std::uint8_t>((x * (y + seed) + y) & 255);
    return screen;
}

// Every character code and every colour, the colour's high bits set too,
// which the text screen leaves out.
Screen textScreen() {
    Screen screen;
    screen.mode = ScreenMode::text;
    // The character changes with every cell and the colour with every third, so the two do not run
    // in step. All 256 colour values take 768 cells: cell 767 is the first full round's last, with
    // colour 255 and character 255.
    for (int i = 0; i < kTextColumns * kTextRows; ++i) {
        screen.cells[i].character = static_cast<char>(i & 255);
        screen.cells[i].colour = static_cast<std::uint8_t>((i / 3) & 255);
    }
    return screen;
}

// Fills columns 100 to 139 of the given rows and leaves the rest alone, so that a screen differs
// from its base in a small block. Nothing is clipped: the rows must lie on the screen.
void paint(Screen& screen, int firstRow, int rows, std::uint8_t colour) {
    for (int y = firstRow; y < firstRow + rows; ++y)
        for (int x = 100; x < 140; ++x) screen.pixels[y * kScreenWidth + x] = colour;
}

// Builds the whole list of packets first and only then reads them in list order with one set of
// joiner state. The order is therefore part of the test: a vector added or moved in the middle can
// change what is shown for those after it.
int writeHostVectors() {
    std::vector<std::pair<std::string, Bytes>> vectors;
    const Screen first = graphicsScreen(1);
    Screen second = first;
    paint(second, 50, 8, 15);
    Screen third = first;
    paint(third, 10, 3, 4);
    const Screen text = textScreen();
    Screen textAfter = text;
    // Replaces the whole of text row 3, counted from 0, which leaves the other rows equal to the
    // base.
    for (int c = 0; c < kTextColumns; ++c) textAfter.cells[3 * kTextColumns + c] = {'#', 14};

    vectors.emplace_back("a keyframe", framePacket(1, first, nullptr));
    // The last argument is the number of the frame that the third one, the base screen, was sent
    // as. Here screen first went out as frame 1, so the two agree.
    vectors.emplace_back("a delta on it", framePacket(2, second, &first, 1));
    vectors.emplace_back("a delta on an older base still held", framePacket(3, third, &first, 1));
    vectors.emplace_back("a late frame, older than the one shown", framePacket(2, second, &first, 1));
    // Names frame 4 as its base, a number that no packet in this list carries.
    vectors.emplace_back("a delta on a base never shown", framePacket(5, second, &third, 4));
    vectors.emplace_back("a text screen, whole", framePacket(6, text, nullptr));
    vectors.emplace_back("a text delta", framePacket(7, textAfter, &text, 6));
    Bytes damaged = framePacket(8, first, nullptr);
    // Cuts the packet off after its first 40 bytes, so the start is intact but the packed rows end
    // too early.
    damaged.resize(40);
    vectors.emplace_back("a frame whose rows do not unpack", damaged);
    // The delta is computed from the graphics screen first but claims frame 7 as its base, and
    // frame 7 was a text screen. The mismatch is the point of this vector.
    vectors.emplace_back("a graphics delta on a text base", framePacket(9, second, &first, 7));
    vectors.emplace_back("a graphics keyframe after the text", framePacket(10, third, nullptr));
    // A screen no deflate makes small goes in pieces: they come out of order,
    // one twice, and another frame's piece among them.
    Screen noise = first;
    // A fixed start value gives the same noise in each run, so the vectors stay reproducible. The
    // unsigned 32-bit arithmetic wraps by definition, and the top byte is used because the low
    // bits of such a generator repeat after a short cycle.
    std::uint32_t state = 12345;
    for (auto& pixel : noise.pixels) pixel = static_cast<std::uint8_t>((state = state * 1103515245u + 12345u) >> 24);
    auto noisePieces = frameDatagrams(framePacket(12, noise, nullptr));
    // The same picture under another frame number. Only the number can tell its pieces from those
    // of frame 12, so mixing them up would not be noticed from the pixels alone.
    auto otherPieces = frameDatagrams(framePacket(11, noise, nullptr));
    vectors.emplace_back("another frame's first piece, never finished", otherPieces.at(0));
    // Counts down from the last piece and stops before piece 0. With four pieces the vectors are
    // 3, 3 again, 2 and 1; piece 0 is added after the loop and is the one that completes the
    // frame.
    for (std::size_t i = noisePieces.size(); i-- > 1;) {
        vectors.emplace_back("a piece, out of order", noisePieces[i]);
        if (i == noisePieces.size() - 1) vectors.emplace_back("the same piece again", noisePieces[i]);
    }
    vectors.emplace_back("the one piece still missing, which completes the frame", noisePieces.at(0));
    // Each byte of this token is different, so a reader that swaps the byte order cannot go
    // unnoticed.
    vectors.emplace_back("a welcome as the second player", welcomePacket(Role::player, 0x0123456789abcdefULL));
    vectors.emplace_back("a welcome as a watcher", welcomePacket(Role::watcher, 1));
    for (RemoteInput remote : {RemoteInput::typing, RemoteInput::upDown, RemoteInput::none})
        vectors.emplace_back(std::string("remote input: ") + remoteName(remote), remoteInputPacket(remote));
    for (Refusal refusal : {Refusal::wrongCode, Refusal::full, Refusal::tooManyTries, Refusal::versionDiffers})
        vectors.emplace_back(std::string("refused: ") + refusalName(refusal), refusedPacket(refusal));
    vectors.emplace_back("a tone", tonePacket(123456.789, 250.5, 440.25));
    vectors.emplace_back("a rest", tonePacket(123706.0, 50, 0));
    vectors.emplace_back("the end", endPacket(3));
    vectors.emplace_back("an empty packet", Bytes{});
    vectors.emplace_back("a kind no host sends", Bytes{99, 1});

    // One set of state serves the whole list: the bases held, the pieces collected and the screen
    // last shown carry over from packet to packet, as they would in a joiner during a game.
    JoinerFrames frames;
    FramePieces pieces;
    Screen screen;
    std::cout << "[\n";
    for (std::size_t i = 0; i < vectors.size(); ++i) {
        const auto& [name, bytes] = vectors[i];
        std::cout << "{\"name\": " << jsonString(name) << ", \"bytes\": \"" << hex(bytes)
                  << "\", \"read\": " << readAsJoiner(bytes, frames, pieces, screen) << "}" << (i + 1 < vectors.size() ? "," : "")
                  << "\n";
    }
    std::cout << "]\n";
    return 0;
}

// Takes the digits in pairs and ignores a single character left at the end, such as the carriage
// return of a CRLF line: "01af" followed by one gives the bytes 1 and 0xaf. A pair that is no
// number, such as "zz", makes std::stoi throw.
Bytes fromHex(std::string_view text) {
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
    return bytes;
}

// Each line: the sequence number expected, a space, the packet in hex.
int readJoinerVectors() {
    std::string line;
    std::cout << "[\n";
    // Commas are written before an entry instead of after it, since it is not known in advance
    // whether another line will follow.
    bool firstLine = true;
    while (std::getline(std::cin, line)) {
        const std::size_t space = line.find(' ');
        // A line without a space yields no entry, not even null. An empty packet can still be
        // given: the number, a space and nothing after it.
        if (space == std::string::npos) continue;
        const auto expected = static_cast<std::uint32_t>(std::stoul(line.substr(0, space)));
        const Bytes bytes = fromHex(std::string_view(line).substr(space + 1));
        std::ostringstream out;
        // Acknowledgements have a reader of their own, which needs no expected sequence number, so
        // it is tried first. What it does not accept goes to readJoinerPacket, and what neither
        // accepts becomes null.
        if (auto ack = readAcknowledgement(bytes)) {
            out << "{\"kind\": \"acknowledgement\", \"frame\": " << *ack << "}";
        } else if (auto packet = readJoinerPacket(bytes, expected)) {
            // The token is printed as a number padded to 16 hex digits, so 1 becomes
            // 0000000000000001. It goes out as a string because a JavaScript number cannot hold
            // every 64-bit value exactly. A key's bytes are printed in hex, since they need not be
            // printable text.
            if (packet->kind == JoinerKind::hello)
                out << "{\"kind\": \"hello\", \"code\": " << jsonString(packet->code) << ", \"token\": \""
                    << std::hex << std::setw(16) << std::setfill('0') << packet->token << std::dec << "\"}";
            else if (packet->kind == JoinerKind::key)
                out << "{\"kind\": \"key\", \"pressed\": " << (packet->pressed ? "true" : "false") << ", \"code\": \""
                    << hex(Bytes(packet->key.begin(), packet->key.end())) << "\"}";
            else out << "{\"kind\": " << static_cast<int>(packet->kind) << "}";
        } else {
            out << "null";
        }
        std::cout << (firstLine ? "" : ",\n") << out.str();
        firstLine = false;
    }
    std::cout << "\n]\n";
    return 0;
}

}  // namespace

// Exactly one argument is expected. With none, with too many or with an unknown word, the usage
// goes to standard error and the status is 2, so standard output never holds a half-made JSON
// document.
int main(int argc, char** argv) {
    const std::string mode = argc == 2 ? argv[1] : "";
    if (mode == "host") return writeHostVectors();
    if (mode == "read") return readJoinerVectors();
    std::fprintf(stderr, "usage: joiner_vectors host|read\n");
    return 2;
}
