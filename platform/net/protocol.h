// What the host and its joiners say to each other, and the checks on it. Every
// packet starts with its kind. A joiner's packets are numbered from 0 and come
// on the reliable control channel, so the host takes each only in its turn;
// the host's frames come unreliable on a channel of their own, numbered, each
// either whole (a keyframe) or the rows that changed since the frame before.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

enum class JoinerKind : std::uint8_t { hello = 1, key = 2, keyframeWanted = 3 };
enum class HostKind : std::uint8_t { welcome = 1, refused = 2, frame = 3, tone = 4, end = 5 };
enum class Role : std::uint8_t { player = 1, watcher = 2 };
enum class Refusal : std::uint8_t { wrongCode = 1, full = 2, tooManyTries = 3 };

struct JoinerPacket {
    JoinerKind kind = JoinerKind::hello;
    std::string code;  // hello
    bool pressed = false;  // key
    std::string key;       // key
};

// A joiner's packet, when it is well formed and numbered `expectedSequence`;
// nothing otherwise (the host then drops the peer).
std::optional<JoinerPacket> readJoinerPacket(std::span<const std::uint8_t> bytes, std::uint32_t expectedSequence);
std::vector<std::uint8_t> helloPacket(std::uint32_t sequence, std::string_view code);
std::vector<std::uint8_t> keyPacket(std::uint32_t sequence, bool pressed, std::string_view key);
std::vector<std::uint8_t> keyframeWantedPacket(std::uint32_t sequence);

// kJoinCodeLength characters of kJoinCodeAlphabet from the system's random source.
std::string makeJoinCode();
// The code as shown: its groups with a dash between each two.
std::string groupedJoinCode(std::string_view code);
// The code a person typed, in either case, with or without the dashes between
// its groups; nothing, with `why` set, when it cannot be one.
std::optional<std::string> readJoinCode(std::string_view typed, std::string& why);
// Whether `given` is `code`, taking as long whatever the two hold.
bool sameCode(std::string_view given, std::string_view code);

// The host's frames. A delta lists only the rows that differ from `previous`.
std::vector<std::uint8_t> framePacket(std::uint32_t sequence, const Screen& screen, const Screen* previous);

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
    std::span<const std::uint8_t> encode(std::uint32_t sequence, const Screen& screen, const Screen* previous);

private:
    struct Compressor;
    std::unique_ptr<Compressor> compressor_;
    std::vector<std::uint8_t> body_;
    std::vector<std::uint8_t> packet_;
};

struct HostPacket {
    HostKind kind = HostKind::welcome;
    Role role = Role::watcher;          // welcome
    Refusal refusal = Refusal::wrongCode;  // refused
    std::uint32_t frame = 0;            // frame: its number
    bool keyframe = false;              // frame
    ScreenMode mode = ScreenMode::text;  // frame
    std::span<const std::uint8_t> rows;  // frame: its rows, packed, within the bytes read
    double startMs = 0, durationMs = 0, frequencyHz = 0;  // tone
    int status = 0;                     // end
};
// A host packet, when well formed; a frame's rows are unpacked only when it is applied.
std::optional<HostPacket> readHostPacket(std::span<const std::uint8_t> bytes);

enum class FrameApplied {
    yes,
    // a delta made from a picture other than the one shown (a frame was lost)
    notFollowing,
    // rows that do not unpack, or not into whole rows of the screen
    damaged,
};
// Applies a frame read by readHostPacket to `screen`, when it is a keyframe
// or the frame right after `lastFrame`; a frame not applied leaves it as it was.
FrameApplied applyFrame(const HostPacket& frame, Screen& screen, std::optional<std::uint32_t> lastFrame);
std::vector<std::uint8_t> welcomePacket(Role role);
std::vector<std::uint8_t> refusedPacket(Refusal refusal);
std::vector<std::uint8_t> tonePacket(double startMs, double durationMs, double frequencyHz);
std::vector<std::uint8_t> endPacket(int status);

}  // namespace platform::net
