// Network play end to end: a headless host and a headless joiner on 127.0.0.1,
// each on a key script, the host's clock following the real one from its start
// and the joiner's from its welcome, which comes at once: the two scripts' times
// fall close together. The NetworkMatch cases play into a match, some 25 s of
// real time each (the intro alone is 11 s), so they carry a label of their own
// (tests/CMakeLists.txt) that the quick preset leaves out; the NetworkPlay
// cases take seconds.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "net/host_replay.h"
#include "net/lossy_proxy.h"
#include "net/net_run.h"
#include "net/raw_link.h"
#include "platform/net/protocol.h"
#include "platform/net/transport.h"

namespace {

using namespace platform::net;

// To the two-player match's name prompt, which opens about 17 s in (with the
// slow ball's delay count); the game there waits for the joiner.
constexpr const char* kToTheNamePrompt =
    "12000 text Ada\n10 key Enter\n10 key Space\n3240 key Down\n200 key Enter\n";
// A slow ball (about 2 s from the serve to either paddle), so that the
// paddles can be looked at while the point is still being played.
const std::vector<std::pair<std::string, std::string>> kSlowBall{{"delay.txt", "2000\r\n"}};

int paddleTop(const testing_support::IndexedPng& shot, int x, std::uint8_t colour) {
    for (int y = 10; y < shot.height; ++y)
        if (shot.pixel(x, y) == colour) return y;
    return -1;
}

bool logHas(const e2e::HeadlessResult& run, const std::string& event) {
    auto events = run.logEvents();
    return std::find(events.begin(), events.end(), event) != events.end();
}

std::vector<std::string> joinArguments(const std::pair<std::string, std::string>& hosting) {
    return {"--join", "127.0.0.1:" + hosting.first, hosting.second};
}

e2e::HeadlessOptions slowBallRun() {
    e2e::HeadlessOptions options;
    options.files = kSlowBall;
    return options;
}

std::vector<std::string> keyNames(const std::vector<net_run::TimedKey>& keys) {
    std::vector<std::string> names;
    for (const auto& key : keys) names.push_back(key.name);
    return names;
}

TEST(NetworkMatch, TheJoinerNamesAndMovesTheSecondPlayerAndSeesTheHostsPicture) {
    // The host's court is shot well between the court being drawn, some 0.7 s
    // after the joiner's Enter, and the joiner's serve a second after its own
    // shot: the joiner's clock starts a few milliseconds after the host's.
    const std::string hostScript = std::string(kToTheNamePrompt) +
                                   "3250 shot prompt\n1900 shot court\n1400 shot rally-1\n600 shot rally-2\n"
                                   "600 shot moved\n300 close\n";
    net_run::Running host({"--host", "0"}, hostScript, kSlowBall, {net_run::kPaceLogVariable});
    auto hosting = host.hosting();
    ASSERT_TRUE(hosting) << host.finish(5).describe();
    // The second player serves (with Up, its 8) and moves up three times.
    net_run::Running joiner(joinArguments(*hosting),
                            "17600 text Bo\n900 shot prompt\n1000 key Enter\n1000 shot court\n"
                            "500 key Up\n400 key Up\n100 key Up\n100 key Up\n");
    const auto& hostRun = host.finish();
    const auto& joinRun = joiner.finish(20);
    ASSERT_EQ(hostRun.status, 0) << hostRun.describe();
    EXPECT_EQ(joinRun.status, 0) << joinRun.describe();
    EXPECT_EQ(joinRun.standardError, "rally: the host ended the game\n");
    EXPECT_TRUE(logHas(hostRun, "network second player joined")) << hostRun.describe();
    EXPECT_TRUE(logHas(hostRun, "network Bo")) << hostRun.describe();

    // Both show the same prompt with the name typed over there, and the same
    // court, pixel for pixel.
    for (const char* shot : {"prompt", "court"}) {
        auto hostShot = hostRun.pngShot(shot), joinShot = joinRun.pngShot(shot);
        ASSERT_TRUE(hostShot && joinShot) << shot << "\n" << joinRun.describe();
        EXPECT_EQ(joinShot->pixels, hostShot->pixels) << shot;
        EXPECT_EQ(joinShot->palette, hostShot->palette) << shot;
    }

    // The joiner plays the host's tones: the bounce the host played, at its pitch.
    std::set<std::string> hostTones, joinTones;
    for (const auto& event : hostRun.logEvents())
        if (event.starts_with("tone ") && !event.starts_with("tone 0 ")) hostTones.insert(event.substr(5, event.find(' ', 5) - 5));
    for (const auto& event : joinRun.logEvents())
        if (event.starts_with("network tone ") && !event.starts_with("network tone 0 "))
            joinTones.insert(event.substr(13, event.find(' ', 13) - 13));
    EXPECT_FALSE(joinTones.empty()) << joinRun.describe();
    for (const auto& tone : joinTones) EXPECT_TRUE(hostTones.count(tone)) << tone;

    // The host's game is the local one fed the same keys where the host took
    // them: the same screens, whole, from the court through the point.
    const std::vector<std::string> compared{"court", "rally-1", "rally-2", "moved"};
    EXPECT_EQ(keyNames(net_run::remoteKeys(hostRun)),
              (std::vector<std::string>{"B", "o", "Enter", "8", "8", "8", "8"}));
    auto replay = net_run::replayHost(hostRun, kToTheNamePrompt, compared, false, slowBallRun());
    ASSERT_TRUE(replay);
    for (const auto& name : compared) {
        auto hostShot = hostRun.pngShot(name), localShot = replay->local.pngShot(name);
        ASSERT_TRUE(hostShot && localShot) << name << "\n" << replay->local.describe();
        EXPECT_EQ(hostShot->pixels, localShot->pixels) << name;
        EXPECT_EQ(hostShot->palette, localShot->palette) << name;
    }
    auto hostMoved = hostRun.pngShot("moved");
    EXPECT_EQ(paddleTop(*hostMoved, 315, 40), 60 - 15);
    EXPECT_EQ(paddleTop(*hostMoved, 4, 54), 60);
}

TEST(NetworkMatch, OverALossyPathNoKeyIsLostOrDoubledAndEveryPictureIsWhole) {
    const std::string hostScript = std::string(kToTheNamePrompt) + "8500 shot moved\n300 close\n";
    net_run::Running host({"--host", "0"}, hostScript, kSlowBall, {net_run::kPaceLogVariable});
    auto hosting = host.hosting();
    ASSERT_TRUE(hosting) << host.finish(5).describe();
    net_run::LossyProxy proxy(static_cast<std::uint16_t>(std::stoi(hosting->first)), net_run::PathFaults{});
    // The name, the serve, then ups and downs a quarter of a second apart,
    // with a look at the joiner's screen every tenth of a second meanwhile.
    std::vector<std::pair<double, std::string>> joinLines{{17600, "text Bo"}, {18600, "key Enter"}, {19600, "key Up"}};
    const std::vector<std::string> moves{"Up", "Up", "Down", "Up", "Up", "Up", "Down", "Up"};
    for (std::size_t i = 0; i < moves.size(); ++i) joinLines.push_back({19850 + 250.0 * i, "key " + moves[i]});
    constexpr int kLooks = 25;
    for (int look = 0; look < kLooks; ++look) joinLines.push_back({19900 + 100.0 * look, "shot see-" + std::to_string(look)});
    const std::string joinScript = net_run::scriptWith("", joinLines);
    net_run::Running joiner({"--join", "127.0.0.1:" + std::to_string(proxy.port()), hosting->second}, joinScript);
    const auto& hostRun = host.finish();
    const auto& joinRun = joiner.finish(20);
    ASSERT_EQ(hostRun.status, 0) << hostRun.describe();
    EXPECT_EQ(joinRun.status, 0) << joinRun.describe();
    EXPECT_TRUE(logHas(hostRun, "network Bo")) << hostRun.describe();
    const auto counts = proxy.counts();
    for (int direction : {net_run::LossyProxy::toHost, net_run::LossyProxy::toJoiner}) {
        EXPECT_GT(counts.lost[direction], 0) << direction;
        EXPECT_GT(counts.overtaken[direction], 0) << direction;
    }

    // Each key once, in its order: the name's, the serve, the moves.
    std::vector<std::string> sent{"B", "o", "Enter", "8"};
    for (const auto& move : moves) sent.push_back(move == "Up" ? "8" : "2");
    EXPECT_EQ(keyNames(net_run::remoteKeys(hostRun)), sent) << hostRun.describe();
    auto hostMoved = hostRun.pngShot("moved");
    ASSERT_TRUE(hostMoved) << hostRun.describe();
    EXPECT_EQ(paddleTop(*hostMoved, 315, 40), 60 - 5 * (6 - 2));

    // Whatever the joiner showed was one of the host's pictures, whole (the
    // name prompt, the court before the serve, a frame of the point), never
    // one older than the one before it; and it moved on meanwhile (a lost
    // packet may hold it up for a while, as its tries wait longer each time).
    auto replay = net_run::replayHost(hostRun, kToTheNamePrompt, {"moved"}, true, slowBallRun());
    ASSERT_TRUE(replay);
    auto localMoved = replay->local.pngShot("moved");
    ASSERT_TRUE(localMoved) << replay->local.describe();
    EXPECT_EQ(hostMoved->pixels, localMoved->pixels);
    std::map<std::vector<std::uint8_t>, int> hostPictures;  // each with its place in the host's order
    for (std::size_t place = 0; place < replay->frameShots.size(); ++place) {
        auto picture = replay->local.pngShot(replay->frameShots[place]);
        ASSERT_TRUE(picture) << replay->frameShots[place] << "\n" << replay->local.describe();
        hostPictures.emplace(picture->pixels, static_cast<int>(place));
    }
    int firstPlace = -1, lastPlace = -1;
    for (int look = 0; look < kLooks; ++look) {
        auto seen = joinRun.pngShot("see-" + std::to_string(look));
        ASSERT_TRUE(seen) << look << "\n" << joinRun.describe();
        EXPECT_EQ(seen->palette, localMoved->palette) << look;
        auto found = hostPictures.find(seen->pixels);
        if (found == hostPictures.end()) {
            ADD_FAILURE() << "the joiner's look " << look << " is none of the host's pictures";
            continue;
        }
        EXPECT_GE(found->second, lastPlace) << "the joiner's look " << look << " went back";
        if (firstPlace < 0) firstPlace = found->second;
        lastPlace = found->second;
    }
    EXPECT_GT(lastPlace, firstPlace);
}

TEST(NetworkMatch, AJoinerKilledMidMatchIsDroppedAndTheGameGoesOn) {
    // The joiner is killed about 19 s in, during the first point; by 24 s it
    // has been dropped, and the game goes on: the ball still moves (or the next
    // serve comes, after a Space a point in play ignores).
    const std::string hostScript = std::string(kToTheNamePrompt) +
                                   "3000 shot court\n10 key Space\n5500 key Space\n300 shot going\n"
                                   "500 shot on\n300 close\n";
    net_run::Running host({"--host", "0"}, hostScript, kSlowBall);
    auto hosting = host.hosting();
    ASSERT_TRUE(hosting) << host.finish(5).describe();
    {
        net_run::Running joiner(joinArguments(*hosting), "17600 text Bo\n10 key Enter\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(19000));
        joiner.killNow();
        EXPECT_EQ(joiner.finish(5).status, 128 + SIGKILL);
    }
    const auto& hostRun = host.finish();
    ASSERT_EQ(hostRun.status, 0) << hostRun.describe();
    const auto events = hostRun.logEvents();
    const auto left = std::find(events.begin(), events.end(), "network second player left");
    const auto going = std::find(events.begin(), events.end(), "shot going");
    EXPECT_TRUE(left < going) << hostRun.describe();
    auto before = hostRun.pngShot("going"), after = hostRun.pngShot("on");
    ASSERT_TRUE(before && after) << hostRun.describe();
    EXPECT_NE(before->pixels, after->pixels);
}

// A joiner whose run ends on its own side says so as it goes: the host's
// note changes at once, not after the silence of a lost link (3 s).
TEST(NetworkPlay, AJoinerThatQuitsIsNoticedAtOnce) {
    net_run::Running host({"--host", "0"}, "6000 close\n", kSlowBall);
    auto hosting = host.hosting();
    ASSERT_TRUE(hosting) << host.finish(5).describe();
    net_run::Running joiner(joinArguments(*hosting), "500 close\n");
    EXPECT_EQ(joiner.finish(20).status, 0);
    const auto& hostRun = host.finish();
    ASSERT_EQ(hostRun.status, 0) << hostRun.describe();
    double joinedMs = -1, leftMs = -1;
    for (const auto& entry : hostRun.log()) {
        if (entry.event == "network second player joined") joinedMs = entry.timeMs;
        if (entry.event == "network second player left") leftMs = entry.timeMs;
    }
    ASSERT_GE(joinedMs, 0) << hostRun.describe();
    ASSERT_GE(leftMs, 0) << hostRun.describe();
    EXPECT_LT(leftMs - joinedMs, 500 + kSilenceTimeoutMs / 2) << hostRun.describe();
}

TEST(NetworkPlay, AWrongCodeIsRefused) {
    // The host admits joiners from its start, the intro included, so it need
    // not reach the match; it stays up well past the joiner's refusal.
    net_run::Running host({"--host", "0"}, "3000 close\n", kSlowBall);
    auto hosting = host.hosting();
    ASSERT_TRUE(hosting) << host.finish(5).describe();
    std::string wrong = hosting->second;
    wrong[0] = wrong[0] == 'A' ? 'B' : 'A';
    net_run::Running joiner({"--join", "127.0.0.1:" + hosting->first, wrong}, "10000 shot never\n");
    const auto& joinRun = joiner.finish(20);
    EXPECT_EQ(joinRun.status, 1) << joinRun.describe();
    EXPECT_EQ(joinRun.standardError, "rally: the host refused the join code\n");
    EXPECT_EQ(host.finish().status, 0);
}

// A stranger at the joiner's address holds that address's every link,
// unfinished: the joiner is told there is no room, not that no one answers.
TEST(NetworkPlay, AJoinerFindingNoRoomSaysSo) {
    // As for a wrong code, the host need not reach the match to answer.
    net_run::Running host({"--host", "0"}, "3000 close\n", kSlowBall);
    auto hosting = host.hosting();
    ASSERT_TRUE(hosting) << host.finish(5).describe();
    ASSERT_EQ(enet_initialize(), 0);
    std::vector<std::unique_ptr<net_run::RawLink>> stranger;
    for (int i = 0; i < 10; ++i)
        stranger.push_back(std::make_unique<net_run::RawLink>("127.0.0.1", std::stoi(hosting->first)));
    net_run::Running joiner(joinArguments(*hosting), "10000 shot never\n");
    const auto& joinRun = joiner.finish(20);
    EXPECT_EQ(joinRun.status, 1) << joinRun.describe();
    EXPECT_EQ(joinRun.standardError, "rally: the host has no room for another joiner\n");
    EXPECT_EQ(host.finish().status, 0);
}

// A host of another version, played by the test on the transport: one after
// this version answers the hello that the versions differ, naming its own; one
// before drops a hello it cannot read, unanswered. The joiner says which.
TEST(NetworkPlay, AJoinerToldOfAHostOfAnotherVersionSaysSo) {
    const struct {
        const char* host;
        std::vector<std::uint8_t> answer;  // none: the link dropped
        const char* says;
    } cases[] = {
        {"a later one", {2, 4, static_cast<std::uint8_t>(kProtocolVersion + 1), 0}, "rally: the host runs another version of VantroPong\n"},
        {"the one before", {},
         "rally: the host let go of this computer before its welcome: it may run an older version of VantroPong\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        std::string error;
        auto host = listenOn(0, 4, 4, error);
        ASSERT_TRUE(host) << error;
        net_run::Running joiner({"--join", "127.0.0.1:" + std::to_string(host->port()), "AB2-3CD-EFG"},
                                "10000 shot never\n");
        bool answered = false;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!answered && std::chrono::steady_clock::now() < until) {
            auto event = host->poll(10);
            if (!event || event->kind != TransportEvent::Kind::received) continue;
            if (!c.answer.empty()) host->send(event->peer, kControlChannel, true, c.answer);
            host->disconnect(event->peer);
            host->flush();
            answered = true;
        }
        for (int i = 0; i < 50; ++i) host->poll(10);  // the answer and the disconnection go out
        const auto& joinRun = joiner.finish(20);
        EXPECT_TRUE(answered);
        EXPECT_EQ(joinRun.status, 1) << joinRun.describe();
        EXPECT_EQ(joinRun.standardError, c.says);
    }
}

// A UDP port on 127.0.0.1 that nothing answers from, and whether anything came to it.
class SilentPort {
public:
    SilentPort() {
        socket_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~SilentPort() { ::close(socket_); }
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;
    std::string port() const { return std::to_string(port_); }
    bool heardAnything() const {
        char byte = 0;
        return ::recv(socket_, &byte, 1, MSG_DONTWAIT) >= 0;
    }

private:
    int socket_ = -1;
    std::uint16_t port_ = 0;
};

// A wrong HOST[:PORT] or join code is refused on the command line, saying what
// is wrong, and a code that cannot be one never reaches the host to count
// there as a wrong one; a good code to a port that does not answer goes out
// and is not answered.
TEST(NetworkPlay, TheJoinCommandLineSaysWhatIsWrongBeforeAnythingGoesOut) {
    SilentPort silent;
    const std::string at = "127.0.0.1:" + silent.port();
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string says;
        bool sent;
    } cases[] = {
        {{"--join", "::1", "AAAAAA"}, 2, "'::1' is an IPv6 address, and network play is IPv4 only", false},
        {{"--join", "[::1]:" + silent.port(), "K7Q2MXHPR"}, 2, "IPv4 only", false},
        {{"--join", "fe80::1", "K7Q2MXHPR"}, 2, "IPv4 only", false},
        {{"--join", "127.0.0.1:41199:5", "X"}, 2, "'127.0.0.1:41199:5' names more than one port", false},
        {{"--join", at + ":5", "K7Q2MXHPR"}, 2, "one port", false},
        {{"--join", at, "K7Q2MXXYZA"}, 2, "'K7Q2MXXYZA' is too long", false},
        {{"--join", at, "K7Q2MX"}, 2, "too short", false},
        {{"--join", at, ""}, 2, "the join code is empty", false},
        {{"--join", at, " K7Q2MXHPR"}, 2, "a space", false},
        {{"--join", at, "K7Q2MXH\xc3\x89"}, 2, "not in a join code", false},
        {{"--join", at, "K7Q2MXHP0"}, 2, "'0' is not in a join code", false},
        {{"--join", at, "k7q-2mx-hpr"}, 1, "rally: no answer from 127.0.0.1 on port " + silent.port() + "\n", true},
    };
    for (const auto& c : cases) {
        net_run::Running joiner(c.arguments, "10000 shot never\n");
        const auto& run = joiner.finish(20);
        EXPECT_EQ(run.status, c.status) << c.arguments[1] << " " << c.arguments[2] << "\n" << run.describe();
        EXPECT_NE(run.standardError.find(c.says), std::string::npos) << run.standardError;
        EXPECT_EQ(silent.heardAnything(), c.sent) << c.arguments[1] << " " << c.arguments[2];
    }
}

}  // namespace
