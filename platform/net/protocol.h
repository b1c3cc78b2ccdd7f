// What the host and its joiners say to each other, and the checks on it. Every
// packet starts with its kind. A joiner's packets are numbered from 0 and come
// on the reliable control channel, so the host takes each only in its turn;
// its first, the hello, names the protocol's magic and version. The host's
// frames come unreliable on a channel of their own, numbered, each either
// whole (a keyframe) or the rows that differ from a base frame the joiner
// said it took, in pieces when longer than a datagram; a joiner says so in
// acknowledgements on the frame channel, unnumbered, of which the newest
// wins. The second player's keys go there too, copied from their numbered
// packets, for the host to take each from whichever comes first. docs/network.md gives every packet byte by byte.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/screen.h"

namespace platform::net {

inline constexpr std::uint16_t kDefaultPort = 27960;
// The join code: 9 of 31 letters and digits, none of 0, O, 1, I and L, which
// are read one for another. 31^9 is 2.6e13 codes: at the most wrong codes a
// host can answer (docs/performance.md) half of them take years to try.
// Shown and read aloud in three groups of three, "K7Q-2MX-HPR"; the hello
// carries the 9 characters alone.
inline constexpr std::size_t kJoinCodeLength = 9;
inline constexpr std::size_t kJoinCodeGroup = 3;
inline constexpr std::string_view kJoinCodeAlphabet = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";
inline constexpr int kControlChannel = 0;
inline constexpr int kFrameChannel = 1;
// The longest key code a joiner may send: one character, or "\0" and a scan code.
inline constexpr std::size_t kLongestKeyCode = 2;

// The hello's first bytes after its header, which no other program's packet
// is likely to begin with, and the version of everything said after it.
// Version 1 was the hello with the code alone; version 2 brought the magic,
// acknowledgements, base frames and their pieces, the recent keys, the resume
// token, the quit and the remote input. A version that adds packets raises the number.
inline constexpr std::array<std::uint8_t, 4> kHelloMagic = {'V', 'P', 'n', 'p'};
inline constexpr std::uint16_t kProtocolVersion = 2;

// 3 was a keyframe asked for, which acknowledgements made needless.
enum class JoinerKind : std::uint8_t { hello = 1, key = 2, acknowledged = 4, quit = 5, recentKeys = 6 };
enum class HostKind : std::uint8_t { welcome = 1, refused = 2, frame = 3, tone = 4, end = 5, remoteInput = 6, piece = 7 };
enum class Role : std::uint8_t { player = 1, watcher = 2 };
// versionDiffers carries the host's version; a joiner of version 1 knows only
// the first three.
enum class Refusal : std::uint8_t { wrongCode = 1, full = 2, tooManyTries = 3, versionDiffers = 4 };

// What the host's welcome gives each joiner, for a second player to take its
// seat back with after a lost link; 0 is none.
using ResumeToken = std::uint64_t;
// 64 bits of the system's random source, never 0.
ResumeToken makeResumeToken();

struct JoinerPacket {
    JoinerKind kind = JoinerKind::hello;
    std::string code;  // hello
    ResumeToken token = 0;  // hello
    bool pressed = false;  // key
    std::string key;       // key
};

// A joiner's packet on the control channel, when it is well formed and
// numbered `expectedSequence`; nothing otherwise (the host then drops the
// peer, or refuses it when it is the peer's first: another program's or
// another version's hello).
std::optional<JoinerPacket> readJoinerPacket(std::span<const std::uint8_t> bytes, std::uint32_t expectedSequence);
std::vector<std::uint8_t> helloPacket(std::uint32_t sequence, std::string_view code, ResumeToken token = 0);
// The joiner leaves: the host frees its seat at once.
std::vector<std::uint8_t> quitPacket(std::uint32_t sequence);
std::vector<std::uint8_t> keyPacket(std::uint32_t sequence, bool pressed, std::string_view key);

// A key packet's content with its number, as a joiner sends it again.
struct NumberedKey {
    std::uint32_t number = 0;
    bool pressed = false;
    std::string key;
};
// The most keys one recentKeys packet carries.
inline constexpr std::size_t kMostRecentKeys = 8;
// The second player's recent keys sent again, unreliable on the frame channel
// beside their numbered packets on the control channel, so that a key whose
// packet was lost or overtaken on the way is taken from the next copy to
// come, without waiting for the control channel's retry and order. `keys`
// are numbered one after the other, at most kMostRecentKeys of them; nothing
// when the bytes are not such a packet.
std::optional<std::vector<NumberedKey>> readRecentKeys(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> recentKeysPacket(std::span<const NumberedKey> keys);

// The newest frame a joiner took, on the frame channel; nothing when the
// bytes are not an acknowledgement.
std::optional<std::uint32_t> readAcknowledgement(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> acknowledgementPacket(std::uint32_t frame);

// kJoinCodeLength characters of kJoinCodeAlphabet from the system's random source.
std::string makeJoinCode();
// The code as shown: its groups with a dash between each two.
std::string groupedJoinCode(std::string_view code);
// The code a person typed, in either case, with or without the dashes between
// its groups; nothing, with `why` set, when it cannot be one.
std::optional<std::string> readJoinCode(std::string_view typed, std::string& why);
// Whether `given` is `code`, taking as long whatever the two hold.
bool sameCode(std::string_view given, std::string_view code);

// The host's frames. A delta lists only the rows that differ from `base`, the
// picture of frame `baseFrame`; without a base (or one of another mode) the
// frame is whole.
std::vector<std::uint8_t> framePacket(std::uint32_t sequence, const Screen& screen, const Screen* base,
                                      std::uint32_t baseFrame = 0);

// framePacket for a host that makes one every frame: the compressor and the
// buffers are kept from one frame to the next rather than made anew, which
// would cost more than the frame itself.
class FrameEncoder {
public:
    FrameEncoder();
    ~FrameEncoder();
    FrameEncoder(const FrameEncoder&) = delete;
    FrameEncoder& operator=(const FrameEncoder&) = delete;

    // The same bytes as framePacket's; they stay valid until the next call.
    std::span<const std::uint8_t> encode(std::uint32_t sequence, const Screen& screen, const Screen* base,
                                         std::uint32_t baseFrame = 0);

private:
    struct Compressor;
    std::unique_ptr<Compressor> compressor_;
    std::vector<std::uint8_t> body_;
    std::vector<std::uint8_t> packet_;
};

// The longest datagram of a frame: one that ENet sends as it is, never in
// fragments of its own (those it sends reliably, which would hold back every
// frame after it, or leaves unfinished when one is lost). A longer frame goes
// in pieces of the protocol's own, each at most this long.
inline constexpr std::size_t kLongestFrameDatagram = 1200;
inline constexpr std::size_t kLongestFramePieces = 255;
// The datagrams that carry `frame` (a packet of framePacket's): the frame
// itself when it is short enough, or its pieces.
std::vector<std::vector<std::uint8_t>> frameDatagrams(std::span<const std::uint8_t> frame);

struct HostPacket {
    HostKind kind = HostKind::welcome;
    Role role = Role::watcher;          // welcome
    ResumeToken token = 0;              // welcome
    RemoteInput remote = RemoteInput::none;  // remoteInput
    Refusal refusal = Refusal::wrongCode;  // refused
    std::uint16_t hostVersion = 0;      // refused for versionDiffers
    std::uint32_t frame = 0;            // frame: its number
    std::uint32_t base = 0;             // frame, when a delta: the frame it differs from
    bool keyframe = false;              // frame
    ScreenMode mode = ScreenMode::text;  // frame
    std::span<const std::uint8_t> rows;  // frame: its rows, packed, within the bytes read; piece: its bytes
    int piece = 0, pieces = 0;           // piece: which one, of how many
    double startMs = 0, durationMs = 0, frequencyHz = 0;  // tone
    int status = 0;                     // end
};
// A host packet, when well formed; a frame's rows are unpacked only when it is applied.
std::optional<HostPacket> readHostPacket(std::span<const std::uint8_t> bytes);

enum class FrameApplied {
    yes,
    // a delta whose base frame the joiner does not hold (it was lost, or is too old)
    noBase,
    // rows that do not unpack, or not into whole rows of the screen
    damaged,
};
// Makes `screen` the picture of a frame read by readHostPacket: a keyframe
// alone, a delta on `base`, the picture of its base frame (nullptr when that
// is not held). A frame not applied leaves `screen` as it was.
FrameApplied applyFrame(const HostPacket& frame, Screen& screen, const Screen* base);
std::vector<std::uint8_t> welcomePacket(Role role, ResumeToken token);
// What the game now wants of the second player (Backend::inputWanted).
std::vector<std::uint8_t> remoteInputPacket(RemoteInput remote);
// A refusal for versionDiffers names kProtocolVersion.
std::vector<std::uint8_t> refusedPacket(Refusal refusal);
std::vector<std::uint8_t> tonePacket(double startMs, double durationMs, double frequencyHz);
std::vector<std::uint8_t> endPacket(int status);

}  // namespace platform::net
