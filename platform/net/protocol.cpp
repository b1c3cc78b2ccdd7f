// The packets of network play (protocol.h). Numbers are little-endian; tone
// times go as whole microseconds.
#include "platform/net/protocol.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <random>

namespace platform::net {
namespace {

// A joiner's packet: its kind, then its sequence number.
constexpr std::size_t kHeader = 1 + 4;
// A hello: the header, the magic, the version (two bytes), the code, the
// resume token (eight bytes).
constexpr std::size_t kHelloVersionAt = kHeader + kHelloMagic.size();
constexpr std::size_t kHelloCodeAt = kHelloVersionAt + 2;
constexpr std::size_t kHelloTokenAt = kHelloCodeAt + kJoinCodeLength;
// The length is fixed, so readJoinerPacket can check it once and then read each field at its
// place.
constexpr std::size_t kHelloLength = kHelloTokenAt + 8;
// A welcome: its kind, the role, the resume token.
constexpr std::size_t kWelcomeLength = 2 + 8;
// An acknowledgement: its kind and the frame's number, and no sequence number.
constexpr std::size_t kAcknowledgementLength = 1 + 4;
// The recent keys: their kind, the first one's number, how many, then each
// key as in its key packet (pressed, its code's length, the code).
constexpr std::size_t kRecentKeysFirstAt = 1;
constexpr std::size_t kRecentKeysCountAt = 5;
// 1 byte of kind, 4 of number and 1 of count come before the first key.
constexpr std::size_t kRecentKeysAt = 6;
// A host's frame: its kind, number, base frame, whether it is whole, the
// screen's mode, then its packed rows.
constexpr std::size_t kFrameNumberAt = 1;
constexpr std::size_t kBaseFrameAt = 5;
constexpr std::size_t kKeyframeAt = 9;
constexpr std::size_t kModeAt = 10;
constexpr std::size_t kRowsAt = 11;
// A piece of a frame: its kind, the frame's number and base, which piece of
// how many, then its bytes.
constexpr std::size_t kPieceFrameAt = 1;
constexpr std::size_t kPieceBaseAt = 5;
constexpr std::size_t kPieceIndexAt = 9;
constexpr std::size_t kPieceCountAt = 10;
constexpr std::size_t kPieceBytesAt = 11;
// What is left of a datagram after the piece's 11 bytes of header.
constexpr std::size_t kPieceBytes = kLongestFrameDatagram - kPieceBytesAt;
// A refusal: its kind and why; for versionDiffers, the host's version after.
constexpr std::size_t kRefusalLength = 2;
constexpr std::size_t kVersionRefusalLength = kRefusalLength + 2;
// A tone: its kind, then its start, duration and frequency, each eight bytes.
constexpr std::size_t kToneStartAt = 1;
constexpr std::size_t kToneDurationAt = 9;
constexpr std::size_t kToneFrequencyAt = 17;
// 1 + 3 * 8 bytes.
constexpr std::size_t kToneLength = 25;
constexpr int kGraphicsRowBytes = kScreenWidth;
constexpr int kTextRowBytes = kTextColumns * 2;
// Every graphics row, each with its row number in front. The encoder reserves this much, and
// applyFrame refuses a body that unpacks to more.
constexpr std::size_t kLongestFrameBody = kScreenHeight * (1 + kGraphicsRowBytes);

void put16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xff));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}
// The get functions do not check the length; a caller must know that the bytes are there. Low byte
// first: 02 01 reads as 0x0102.
std::uint16_t get16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
std::uint32_t get32(std::span<const std::uint8_t> bytes, std::size_t at) {
    std::uint32_t value = 0;
    // The cast comes before the shift, since a byte would otherwise be promoted to a signed int
    // and one of 0x80 or more shifted into its sign bit.
    for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
    return value;
}
void put64(std::vector<std::uint8_t>& out, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
std::uint64_t get64(std::span<const std::uint8_t> bytes, std::size_t at) {
    std::uint64_t value = 0;
    // Here the cast is needed for the width as well: an int cannot be shifted by 32 or more.
    for (int i = 0; i < 8; ++i) value |= static_cast<std::uint64_t>(bytes[at + i]) << (8 * i);
    return value;
}

std::vector<std::uint8_t> joinerHeader(JoinerKind kind, std::uint32_t sequence) {
    std::vector<std::uint8_t> out{static_cast<std::uint8_t>(kind)};
    put32(out, sequence);
    return out;
}

bool isCodeCharacter(unsigned char c) { return c != 0 && kJoinCodeAlphabet.find(static_cast<char>(c)) != std::string_view::npos; }

// Changes ASCII letters only, whatever the locale.
char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

int rowsOf(ScreenMode mode) { return mode == ScreenMode::graphics ? kScreenHeight : kTextRows; }
int rowBytesOf(ScreenMode mode) { return mode == ScreenMode::graphics ? kGraphicsRowBytes : kTextRowBytes; }

// `out` must have room for rowBytesOf(screen.mode) bytes. A text row goes as pairs, the character
// and then its colour.
void copyRow(const Screen& screen, int row, std::uint8_t* out) {
    if (screen.mode == ScreenMode::graphics) {
        std::memcpy(out, &screen.pixels[static_cast<std::size_t>(row) * kScreenWidth], kScreenWidth);
        return;
    }
    for (int column = 0; column < kTextColumns; ++column) {
        const TextCell& cell = screen.cell(row, column);
        out[2 * column] = static_cast<std::uint8_t>(cell.character);
        out[2 * column + 1] = cell.colour;
    }
}

// The row is laid out by the mode `screen` already has, so the mode must be set first, and `row`
// must be within that mode's rows.
void setRow(Screen& screen, int row, const std::uint8_t* in) {
    if (screen.mode == ScreenMode::graphics) {
        std::memcpy(&screen.pixels[static_cast<std::size_t>(row) * kScreenWidth], in, kScreenWidth);
        return;
    }
    for (int column = 0; column < kTextColumns; ++column) {
        TextCell& cell = screen.cells[static_cast<std::size_t>(row) * kTextColumns + column];
        cell.character = static_cast<char>(in[2 * column]);
        // Only the low four bits of a colour are taken from the network: 0x1f becomes 15.
        cell.colour = static_cast<std::uint8_t>(in[2 * column + 1] & 15);
    }
}

// Rows are compared where the screen keeps them, and only a changed one is
// copied out.
bool sameRow(const Screen& screen, const Screen& previous, int row) {
    // Both screens must be in the same mode. The encoder sees to that by making a keyframe when
    // the modes differ.
    if (screen.mode == ScreenMode::graphics) {
        const std::size_t at = static_cast<std::size_t>(row) * kScreenWidth;
        return std::memcmp(&screen.pixels[at], &previous.pixels[at], kScreenWidth) == 0;
    }
    for (int column = 0; column < kTextColumns; ++column) {
        const TextCell& cell = screen.cell(row, column);
        const TextCell& before = previous.cell(row, column);
        if (cell.character != before.character || cell.colour != before.colour) return false;
    }
    return true;
}

}  // namespace

// Reads only the kinds that carry a sequence number, and only when it is exactly the expected one.
// Recent keys and acknowledgements have readers of their own and get nothing here.
std::optional<JoinerPacket> readJoinerPacket(std::span<const std::uint8_t> bytes, std::uint32_t expectedSequence) {
    // The length is tested first because get32 reads bytes 1 to 4.
    if (bytes.size() < kHeader || get32(bytes, 1) != expectedSequence) return std::nullopt;
    JoinerPacket packet;
    switch (bytes[0]) {
        case static_cast<std::uint8_t>(JoinerKind::hello):
            if (bytes.size() != kHelloLength ||
                !std::equal(kHelloMagic.begin(), kHelloMagic.end(), bytes.begin() + kHeader) ||
                get16(bytes, kHelloVersionAt) != kProtocolVersion)
                return std::nullopt;
            packet.kind = JoinerKind::hello;
            // The code is taken as it came, with no check of its characters; sameCode makes that
            // check when it compares.
            packet.code.assign(bytes.begin() + kHelloCodeAt, bytes.begin() + kHelloTokenAt);
            packet.token = get64(bytes, kHelloTokenAt);
            return packet;
        case static_cast<std::uint8_t>(JoinerKind::quit):
            if (bytes.size() != kHeader) return std::nullopt;
            packet.kind = JoinerKind::quit;
            return packet;
        case static_cast<std::uint8_t>(JoinerKind::key): {
            if (bytes.size() < kHeader + 2) return std::nullopt;
            const std::uint8_t pressed = bytes[kHeader];
            const std::size_t length = bytes[kHeader + 1];
            // The size must fit the stated length exactly: a code of one byte makes a packet of 5
            // + 2 + 1 = 8 bytes, and a byte more or less is refused.
            if (pressed > 1 || length == 0 || length > kLongestKeyCode || bytes.size() != kHeader + 2 + length)
                return std::nullopt;
            packet.kind = JoinerKind::key;
            packet.pressed = pressed == 1;
            packet.key.assign(bytes.begin() + kHeader + 2, bytes.end());
            return packet;
        }
        default:
            return std::nullopt;
    }
}

std::vector<std::uint8_t> helloPacket(std::uint32_t sequence, std::string_view code, ResumeToken token) {
    auto out = joinerHeader(JoinerKind::hello, sequence);
    out.insert(out.end(), kHelloMagic.begin(), kHelloMagic.end());
    put16(out, kProtocolVersion);
    // Cut or padded with spaces to the fixed length, since the token's place depends on it. A
    // padded code still reaches the host, where sameCode turns it down unless a space is in the
    // alphabet.
    std::string fixed(code.substr(0, kJoinCodeLength));
    fixed.resize(kJoinCodeLength, ' ');
    out.insert(out.end(), fixed.begin(), fixed.end());
    put64(out, token);
    return out;
}

std::vector<std::uint8_t> quitPacket(std::uint32_t sequence) { return joinerHeader(JoinerKind::quit, sequence); }

// Two 32-bit draws make the high and low halves. Zero is drawn again, because readHostPacket
// refuses a welcome whose token is zero.
ResumeToken makeResumeToken() {
    std::random_device source;  // the system's own random source on the systems built for
    ResumeToken token = 0;
    while (token == 0) token = (static_cast<ResumeToken>(source()) << 32) | source();
    return token;
}

std::vector<std::uint8_t> keyPacket(std::uint32_t sequence, bool pressed, std::string_view key) {
    auto out = joinerHeader(JoinerKind::key, sequence);
    out.push_back(pressed ? 1 : 0);
    // The length has one byte, and the reader takes codes of 1 to kLongestKeyCode bytes only, so
    // `key` must be within that range.
    out.push_back(static_cast<std::uint8_t>(key.size()));
    out.insert(out.end(), key.begin(), key.end());
    return out;
}

std::optional<std::vector<NumberedKey>> readRecentKeys(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kRecentKeysAt || bytes[0] != static_cast<std::uint8_t>(JoinerKind::recentKeys)) return std::nullopt;
    const std::size_t count = bytes[kRecentKeysCountAt];
    // A count of zero is refused, so the packet that recentKeysPacket makes of no keys is not read
    // back.
    if (count == 0 || count > kMostRecentKeys) return std::nullopt;
    std::vector<NumberedKey> keys;
    std::uint32_t number = get32(bytes, kRecentKeysFirstAt);
    std::size_t at = kRecentKeysAt;
    // Only the first number is in the packet; the others follow by counting. A first number of 40
    // with three keys gives 40, 41 and 42.
    for (std::size_t i = 0; i < count; ++i, ++number) {
        // The pressed byte and the length byte must both be there before they are read; the code
        // itself is checked once its length is known.
        if (bytes.size() < at + 2) return std::nullopt;
        const std::uint8_t pressed = bytes[at];
        const std::size_t length = bytes[at + 1];
        if (pressed > 1 || length == 0 || length > kLongestKeyCode || bytes.size() < at + 2 + length) return std::nullopt;
        keys.push_back({number, pressed == 1, std::string(bytes.begin() + at + 2, bytes.begin() + at + 2 + length)});
        at += 2 + length;
    }
    // Bytes left after the last key refuse the whole packet, and a fault in any key does the same,
    // so a caller never gets part of a list.
    if (at != bytes.size()) return std::nullopt;
    return keys;
}

std::vector<std::uint8_t> recentKeysPacket(std::span<const NumberedKey> keys) {
    // When there are more keys than fit, the first ones in the span go and the rest are left out;
    // the caller chooses which by the span it passes.
    const std::size_t count = std::min(keys.size(), kMostRecentKeys);
    std::vector<std::uint8_t> out{static_cast<std::uint8_t>(JoinerKind::recentKeys)};
    // The keys must be numbered in one unbroken run, as readRecentKeys counts on from this number
    // and would misnumber those after a gap.
    put32(out, count ? keys.front().number : 0);
    out.push_back(static_cast<std::uint8_t>(count));
    for (const NumberedKey& key : keys.first(count)) {
        out.push_back(key.pressed ? 1 : 0);
        out.push_back(static_cast<std::uint8_t>(key.key.size()));
        out.insert(out.end(), key.key.begin(), key.key.end());
    }
    return out;
}

std::optional<std::uint32_t> readAcknowledgement(std::span<const std::uint8_t> bytes) {
    // The exact length comes first, so that the kind byte and the four bytes of the number are
    // there to read.
    if (bytes.size() != kAcknowledgementLength || bytes[0] != static_cast<std::uint8_t>(JoinerKind::acknowledged))
        return std::nullopt;
    return get32(bytes, 1);
}

std::vector<std::uint8_t> acknowledgementPacket(std::uint32_t frame) {
    std::vector<std::uint8_t> out{static_cast<std::uint8_t>(JoinerKind::acknowledged)};
    put32(out, frame);
    return out;
}

std::string makeJoinCode() {
    std::random_device source;  // the system's own random source on the systems built for
    // The distribution includes its upper bound, hence the size less one.
    std::uniform_int_distribution<std::size_t> pick(0, kJoinCodeAlphabet.size() - 1);
    std::string code;
    for (std::size_t i = 0; i < kJoinCodeLength; ++i) code += kJoinCodeAlphabet[pick(source)];
    return code;
}

std::string groupedJoinCode(std::string_view code) {
    std::string shown;
    // Each step takes one group, with a dash before all but the first; substr lets a last group be
    // shorter. With groups of three, K7Q2MXHPR is shown as K7Q-2MX-HPR.
    for (std::size_t at = 0; at < code.size(); at += kJoinCodeGroup)
        shown += (at == 0 ? "" : "-") + std::string(code.substr(at, kJoinCodeGroup));
    return shown;
}

// Gives the code in capitals and without dashes, the form that makeJoinCode produces. `why` is
// written only when nothing is returned.
std::optional<std::string> readJoinCode(std::string_view typed, std::string& why) {
    const std::string example = "a join code is " + std::to_string(kJoinCodeLength) +
                                " letters and digits, such as K7Q-2MX-HPR";
    if (typed.empty()) {
        why = "the join code is empty: " + example;
        return std::nullopt;
    }
    std::string code;
    // A dash is skipped only once `code` holds something, which also means that typed[i - 1]
    // exists. A dash anywhere else is added to the code and must pass the alphabet check like any
    // other character.
    for (std::size_t i = 0; i < typed.size(); ++i) {
        // Unsigned, so that a byte above 0x7f compares as a large number in the range check below
        // and not as a negative one.
        const unsigned char c = static_cast<unsigned char>(typed[i]);
        // A dash goes only between two groups, once.
        if (c == '-' && !code.empty() && code.size() % kJoinCodeGroup == 0 && code.size() < kJoinCodeLength &&
            typed[i - 1] != '-')
            continue;
        if (c < 0x21 || c > 0x7e) {
            why = "the join code holds a space or a character that is not in a join code: " + example;
            return std::nullopt;
        }
        code += upperAscii(static_cast<char>(c));
    }
    // Characters are checked before the length, so a code that is both wrong and short is reported
    // for its character. All of them are printable by now and can be quoted in the message.
    for (char c : code)
        if (!isCodeCharacter(static_cast<unsigned char>(c))) {
            why = "'" + std::string(1, c) + "' is not in a join code, which has no 0, O, 1, I or L: " + example;
            return std::nullopt;
        }
    // Dashes that were skipped do not count towards the length.
    if (code.size() != kJoinCodeLength) {
        why = "'" + std::string(typed) + "' is " + (code.size() < kJoinCodeLength ? "too short" : "too long") +
              ": " + example;
        return std::nullopt;
    }
    return code;
}

// Goes through every character without stopping at the first difference, so the work for a given
// length does not depend on where the codes differ.
bool sameCode(std::string_view given, std::string_view code) {
    if (given.size() != code.size()) return false;
    unsigned difference = 0;
    for (std::size_t i = 0; i < code.size(); ++i)
        difference |= static_cast<unsigned char>(given[i]) ^ static_cast<unsigned char>(code[i]);
    bool allCodeCharacters = true;
    for (char c : given) allCodeCharacters &= isCodeCharacter(static_cast<unsigned char>(c));
    // `&` evaluates both sides, where `&&` would skip the second. Equal texts still do not match
    // if they hold a character outside the alphabet.
    return (difference == 0) & allCodeCharacters;
}

// Holds one deflate stream for the encoder's life. pack resets it for each frame, which spares
// setting up its memory anew.
struct FrameEncoder::Compressor {
    z_stream stream{};
    bool ready = false;
    Compressor() { ready = deflateInit(&stream, Z_BEST_SPEED) == Z_OK; }
    ~Compressor() {
        // Only a stream that deflateInit set up may be ended.
        if (ready) deflateEnd(&stream);
    }
    // Packs `body` onto the end of `out`; nothing goes on when it cannot.
    void pack(const std::vector<std::uint8_t>& body, std::vector<std::uint8_t>& out) {
        // The reset also sets total_out back to zero, and the final size below is taken from it.
        if (!ready || deflateReset(&stream) != Z_OK) return;
        const std::size_t at = out.size();
        // deflateBound gives the most that the body can need, so a single deflate call with
        // Z_FINISH can complete.
        out.resize(at + deflateBound(&stream, static_cast<uLong>(body.size())));
        // zlib's input pointer is not const by default, but deflate only reads through it.
        stream.next_in = const_cast<Bytef*>(body.data());
        stream.avail_in = static_cast<uInt>(body.size());
        stream.next_out = out.data() + at;
        stream.avail_out = static_cast<uInt>(out.size() - at);
        const bool finished = deflate(&stream, Z_FINISH) == Z_STREAM_END;
        // Trims the room not used. After a failure `out` is back at its old length, with no
        // half-packed bytes on it.
        out.resize(finished ? at + stream.total_out : at);
    }
};

FrameEncoder::FrameEncoder() : compressor_(std::make_unique<Compressor>()) {
    body_.reserve(kLongestFrameBody);
}
FrameEncoder::~FrameEncoder() = default;

// The bytes returned are a view of `packet_`: they hold until the next encode or the end of the
// encoder, and whoever needs them longer must copy them.
std::span<const std::uint8_t> FrameEncoder::encode(std::uint32_t sequence, const Screen& screen, const Screen* base,
                                                   std::uint32_t baseFrame) {
    // Rows of different modes differ in length and meaning, so a change of mode sends every row
    // even when there is a base.
    const bool keyframe = !base || base->mode != screen.mode;
    const std::size_t rowBytes = static_cast<std::size_t>(rowBytesOf(screen.mode));
    body_.clear();
    for (int r = 0; r < rowsOf(screen.mode); ++r) {
        // If nothing has changed the body stays empty. It still packs to a valid stream, and
        // applyFrame then gives a copy of the base.
        if (!keyframe && sameRow(screen, *base, r)) continue;
        // Each row carries its number because unchanged ones are left out. It has one byte, so a
        // mode can have at most 256 rows.
        body_.push_back(static_cast<std::uint8_t>(r));
        const std::size_t at = body_.size();
        body_.resize(at + rowBytes);
        copyRow(screen, r, body_.data() + at);
    }
    packet_.clear();
    packet_.push_back(static_cast<std::uint8_t>(HostKind::frame));
    put32(packet_, sequence);
    // The 0 of a keyframe names no frame; the flag after it tells the reader to ignore the base.
    put32(packet_, keyframe ? 0 : baseFrame);                        // kBaseFrameAt
    packet_.push_back(keyframe ? 1 : 0);                             // kKeyframeAt
    packet_.push_back(screen.mode == ScreenMode::graphics ? 0 : 1);  // kModeAt
    // If packing fails, the packet ends after its 11 bytes of header, and applyFrame does not
    // accept it.
    compressor_->pack(body_, packet_);
    return packet_;
}

std::vector<std::uint8_t> framePacket(std::uint32_t sequence, const Screen& screen, const Screen* base,
                                      std::uint32_t baseFrame) {
    FrameEncoder encoder;
    auto packet = encoder.encode(sequence, screen, base, baseFrame);
    // Copied, because the view points into `encoder`, which ends with this function.
    return {packet.begin(), packet.end()};
}

std::vector<std::vector<std::uint8_t>> frameDatagrams(std::span<const std::uint8_t> frame) {
    std::vector<std::vector<std::uint8_t>> pieces;
    // A frame that fits goes unchanged under its own kind, so a frame in pieces has at least two.
    if (frame.size() <= kLongestFrameDatagram) {
        pieces.emplace_back(frame.begin(), frame.end());
        return pieces;
    }
    // Rounds up: if a piece held 1000 bytes, a frame of 2001 would take (2001 + 999) / 1000 = 3.
    const std::size_t count = (frame.size() + kPieceBytes - 1) / kPieceBytes;
    // An empty result means that the frame is too long to send this way; a caller must allow for
    // it.
    if (count > kLongestFramePieces) return pieces;
    for (std::size_t index = 0; index < count; ++index) {
        std::vector<std::uint8_t> piece{static_cast<std::uint8_t>(HostKind::piece)};
        // Number and base are repeated in every piece, so that FramePieces can tell which frame it
        // belongs to, whichever comes first.
        put32(piece, get32(frame, kFrameNumberAt));
        put32(piece, get32(frame, kBaseFrameAt));
        piece.push_back(static_cast<std::uint8_t>(index));
        piece.push_back(static_cast<std::uint8_t>(count));
        // The pieces cut up the whole packet, header included, so the joined bytes can go through
        // readHostPacket again as a frame. The last piece takes what remains: 1 byte in the case
        // of 2001.
        const auto bytes = frame.subspan(index * kPieceBytes, std::min(kPieceBytes, frame.size() - index * kPieceBytes));
        piece.insert(piece.end(), bytes.begin(), bytes.end());
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

// For a frame or a piece, `rows` is a view into `bytes`, so the buffer must outlive the packet.
std::optional<HostPacket> readHostPacket(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return std::nullopt;
    HostPacket packet;
    switch (bytes[0]) {
        case static_cast<std::uint8_t>(HostKind::welcome):
            // Only 1 and 2 may be cast to a Role below, and a token of zero is not accepted.
            if (bytes.size() != kWelcomeLength || (bytes[1] != 1 && bytes[1] != 2) || get64(bytes, 2) == 0)
                return std::nullopt;
            packet.kind = HostKind::welcome;
            packet.role = static_cast<Role>(bytes[1]);
            packet.token = get64(bytes, 2);
            return packet;
        case static_cast<std::uint8_t>(HostKind::remoteInput):
            if (bytes.size() != 2 || bytes[1] > 2) return std::nullopt;
            packet.kind = HostKind::remoteInput;
            packet.remote = bytes[1] == 0 ? RemoteInput::none : bytes[1] == 1 ? RemoteInput::typing : RemoteInput::upDown;
            return packet;
        case static_cast<std::uint8_t>(HostKind::refused): {
            // The size is tested before the reason is read. A refusal for versionDiffers must have
            // 4 bytes and any other 2, so a packet of the kind byte alone fails the next test at
            // its length.
            const bool versions = bytes.size() >= kRefusalLength &&
                                  bytes[1] == static_cast<std::uint8_t>(Refusal::versionDiffers);
            if (bytes.size() != (versions ? kVersionRefusalLength : kRefusalLength) || bytes[1] < 1 || bytes[1] > 4)
                return std::nullopt;
            packet.kind = HostKind::refused;
            packet.refusal = static_cast<Refusal>(bytes[1]);
            if (versions) packet.hostVersion = get16(bytes, kRefusalLength);
            return packet;
        }
        case static_cast<std::uint8_t>(HostKind::tone):
            if (bytes.size() != kToneLength) return std::nullopt;
            packet.kind = HostKind::tone;
            // Back from whole thousandths: 1500 reads as 1.5 ms. The frequency is scaled the same
            // way, so 440000 is 440 Hz.
            packet.startMs = static_cast<double>(get64(bytes, kToneStartAt)) / 1000.0;
            packet.durationMs = static_cast<double>(get64(bytes, kToneDurationAt)) / 1000.0;
            packet.frequencyHz = static_cast<double>(get64(bytes, kToneFrequencyAt)) / 1000.0;
            return packet;
        case static_cast<std::uint8_t>(HostKind::end):
            if (bytes.size() != 2) return std::nullopt;
            packet.kind = HostKind::end;
            packet.status = bytes[1];
            return packet;
        case static_cast<std::uint8_t>(HostKind::frame):
            if (bytes.size() < kRowsAt || bytes[kKeyframeAt] > 1 || bytes[kModeAt] > 1) return std::nullopt;
            packet.kind = HostKind::frame;
            packet.frame = get32(bytes, kFrameNumberAt);
            packet.base = get32(bytes, kBaseFrameAt);
            packet.keyframe = bytes[kKeyframeAt] == 1;
            packet.mode = bytes[kModeAt] == 0 ? ScreenMode::graphics : ScreenMode::text;
            // Still packed here; damage inside the rows comes to light only in applyFrame.
            packet.rows = bytes.subspan(kRowsAt);
            return packet;
        case static_cast<std::uint8_t>(HostKind::piece):
            // At least one byte must follow the header, since FramePieces takes an empty piece for
            // one not yet come. The index must be below the count, since FramePieces uses it
            // unchecked.
            if (bytes.size() <= kPieceBytesAt || bytes.size() > kLongestFrameDatagram || bytes[kPieceCountAt] < 2 ||
                bytes[kPieceIndexAt] >= bytes[kPieceCountAt])
                return std::nullopt;
            packet.kind = HostKind::piece;
            packet.frame = get32(bytes, kPieceFrameAt);
            packet.base = get32(bytes, kPieceBaseAt);
            packet.piece = bytes[kPieceIndexAt];
            packet.pieces = bytes[kPieceCountAt];
            packet.rows = bytes.subspan(kPieceBytesAt);
            return packet;
        default:
            return std::nullopt;
    }
}

// Builds the picture in a copy and assigns it to `screen` only at the end, so any answer but yes
// leaves `screen` untouched.
FrameApplied applyFrame(const HostPacket& frame, Screen& screen, const Screen* base) {
    if (!frame.keyframe && (!base || base->mode != frame.mode)) return FrameApplied::noBase;
    // The buffer has one byte more than the longest body. Data that unpacks to more than the
    // buffer makes uncompress fail, and a body of just that extra byte is caught by the length
    // test below.
    std::vector<std::uint8_t> body(kLongestFrameBody + 1);
    uLongf length = static_cast<uLongf>(body.size());
    if (uncompress(body.data(), &length, frame.rows.data(), static_cast<uLong>(frame.rows.size())) != Z_OK)
        return FrameApplied::damaged;
    const std::size_t rowBytes = static_cast<std::size_t>(rowBytesOf(frame.mode));
    // The body must be whole rows, each a number and its bytes, or the loop below would read past
    // the end of the last one.
    if (length > kLongestFrameBody || length % (1 + rowBytes) != 0) return FrameApplied::damaged;
    // A delta starts from its base and not from what is on screen: with frame 12 shown, frame 13
    // on base 10 lacks the rows that are the same in 10 and 13, even if 12 had changed them.
    Screen next = frame.keyframe ? Screen{} : *base;
    // Set before any row, since setRow goes by it; a fresh Screen need not have the frame's mode.
    next.mode = frame.mode;
    for (std::size_t at = 0; at < length; at += 1 + rowBytes) {
        // Rows already set are dropped with `next` when a later one is out of range.
        if (body[at] >= rowsOf(frame.mode)) return FrameApplied::damaged;
        setRow(next, body[at], &body[at + 1]);
    }
    // Counted on from the screen's own version, as the one copied from the base may be older.
    next.version = screen.version + 1;
    screen = next;
    return FrameApplied::yes;
}

std::vector<std::uint8_t> welcomePacket(Role role, ResumeToken token) {
    std::vector<std::uint8_t> out{static_cast<std::uint8_t>(HostKind::welcome), static_cast<std::uint8_t>(role)};
    put64(out, token);
    return out;
}
std::vector<std::uint8_t> remoteInputPacket(RemoteInput remote) {
    // The same numbers that readHostPacket maps back: 0, 1 and 2.
    const std::uint8_t what = remote == RemoteInput::none ? 0 : remote == RemoteInput::typing ? 1 : 2;
    return {static_cast<std::uint8_t>(HostKind::remoteInput), what};
}
std::vector<std::uint8_t> refusedPacket(Refusal refusal) {
    std::vector<std::uint8_t> out{static_cast<std::uint8_t>(HostKind::refused), static_cast<std::uint8_t>(refusal)};
    // Only this refusal carries more than its reason, and the reader expects the two extra bytes
    // for it alone.
    if (refusal == Refusal::versionDiffers) put16(out, kProtocolVersion);
    return out;
}
std::vector<std::uint8_t> tonePacket(double startMs, double durationMs, double frequencyHz) {
    std::vector<std::uint8_t> out{static_cast<std::uint8_t>(HostKind::tone)};
    // Rounded to the nearest thousandth: 1.2346 becomes 1234.6, then 1235. Zero, a negative value
    // or a NaN goes as 0, since converting a negative or a NaN to unsigned would not be defined.
    for (double value : {startMs, durationMs, frequencyHz})
        put64(out, value > 0 ? static_cast<std::uint64_t>(value * 1000.0 + 0.5) : 0);
    return out;
}
std::vector<std::uint8_t> endPacket(int status) {
    // Only the low byte of the status travels, so -1 arrives as 255.
    return {static_cast<std::uint8_t>(HostKind::end), static_cast<std::uint8_t>(status & 0xff)};
}

}  // namespace platform::net
