// Network play end to end: a headless host and a headless joiner on 127.0.0.1,
// each on a key script, the host's clock following the real one from its start
// and the joiner's from its welcome, which comes at once: the two scripts' times
// fall close together.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "net/net_run.h"

namespace {

// To the two-player match's name prompt, which opens about 17 s in (with the
// slow ball's delay count); the game there waits for the joiner.
constexpr const char* kToTheNamePrompt =
    "12000 text Ada\n10 key Enter\n10 key Space\n3240 key Down\n200 key Enter\n";
// A slow ball (about 2 s from the serve to either paddle), so that the
// paddles can be looked at while the point is still being played.
const std::vector<std::pair<std::string, std::string>> kSlowBall{{"delay.txt", "2000\r\n"}};

// The court's two paddle strips, below the score line: where only the paddles are.
std::vector<std::uint8_t> paddleStrips(const e2e::IndexedPng& shot) {
    std::vector<std::uint8_t> strips;
    for (int y = 10; y < shot.height; ++y) {
        for (int x = 0; x < 10; ++x) strips.push_back(shot.pixel(x, y));
        for (int x = 309; x < 320; ++x) strips.push_back(shot.pixel(x, y));
    }
    return strips;
}

int paddleTop(const e2e::IndexedPng& shot, int x, std::uint8_t colour) {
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

TEST(NetworkPlay, TheJoinerNamesAndMovesTheSecondPlayerAndSeesTheHostsPicture) {
    const std::string hostScript = std::string(kToTheNamePrompt) +
                                   "3250 shot prompt\n2300 shot court\n300 key Space\n1300 shot moved\n300 close\n";
    net_run::Running host({"--host", "0"}, hostScript, kSlowBall);
    auto hosting = host.hosting();
    ASSERT_TRUE(hosting) << host.finish(5).describe();
    net_run::Running joiner(joinArguments(*hosting),
                            "17600 text Bo\n900 shot prompt\n1000 key Enter\n1000 shot court\n"
                            "1100 key Up\n100 key Up\n100 key Up\n");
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

    // Three Ups over there are three of the second player's 8s here: the same
    // paddles as a local run whose second player pressed 8 three times.
    const std::string localScript = std::string(kToTheNamePrompt) +
                                    "1000 text Bo\n10 key Enter\n1000 key Space\n300 key 8\n100 key 8\n100 key 8\n"
                                    "500 shot moved\n";
    e2e::HeadlessOptions slowBall;
    slowBall.files = kSlowBall;
    auto local = e2e::runHeadless(RALLY_BINARY, localScript, slowBall);
    auto localMoved = local.pngShot("moved"), hostMoved = hostRun.pngShot("moved");
    ASSERT_TRUE(localMoved && hostMoved) << local.describe();
    EXPECT_EQ(paddleStrips(*hostMoved), paddleStrips(*localMoved));
    EXPECT_EQ(paddleTop(*hostMoved, 315, 40), 60 - 15);
    EXPECT_EQ(paddleTop(*hostMoved, 4, 54), 60);
}

TEST(NetworkPlay, AJoinerKilledMidMatchIsDroppedAndTheGameGoesOn) {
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

TEST(NetworkPlay, AWrongCodeIsRefused) {
    net_run::Running host({"--host", "0"}, std::string(kToTheNamePrompt) + "3000 close\n", kSlowBall);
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

TEST(NetworkPlay, NoHostToJoinEndsWithALine) {
    net_run::Running joiner({"--join", "127.0.0.1:9", "AAAAAA"}, "10000 shot never\n");
    const auto& joinRun = joiner.finish(20);
    EXPECT_EQ(joinRun.status, 1) << joinRun.describe();
    EXPECT_EQ(joinRun.standardError, "rally: no answer from 127.0.0.1 on port 9\n");
}

}  // namespace
