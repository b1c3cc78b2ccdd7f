// The host's title shows the join code until someone joins, and again when
// everyone has gone; the notes a headless run records never hold it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/scripted_transport.h"
#include "platform/net/host.h"
#include "platform/net/protocol.h"

namespace platform::net {
namespace {

constexpr const char* kCode = "AB23CDEFG";
// The same nine characters in groups of three. A search for one form does not find the other, so
// the test looks for both.
constexpr const char* kShownCode = "AB2-3CD-EFG";

// Keeps the title's notes and the recorded events.
class TitleBackend final : public Backend {
public:
    explicit TitleBackend(double& clockMs) : clockMs_(clockMs) {}
    void attach(const Screen&) override {}
    double nowMs() override { return clockMs_; }
    // Jumps straight to the deadline without real waiting, and never turns the clock back when the
    // deadline has already passed.
    void sleepUntil(double deadlineMs) override { clockMs_ = std::max(clockMs_, deadlineMs); }
    void polled() override {}
    void idle() override {}
    std::vector<KeyEvent> takeKeyEvents() override { return {}; }
    void sound(double, double, double) override {}
    double secondsSinceMidnight() override { return 0; }
    void record(const std::string& event) override { recorded.push_back(event); }
    void showNote(const std::string& note) override { titles.push_back(note); }
    void notify(const std::string& text) override { notices.push_back(text); }

    std::vector<std::string> titles, recorded, notices;

private:
    // Refers to the test's own variable, which the transport and the host's real clock read too,
    // so a sleep here moves time for all three.
    double& clockMs_;
};

TEST(HostTitle, TheCodeIsInTheTitleWhileNobodyIsInAndNeverRecorded) {
    double clockMs = 0;
    auto owned = std::make_unique<ScriptedTransport>(&clockMs);
    ScriptedTransport& transport = *owned;
    TitleBackend inner(clockMs);
    // With eventLogToo the notes reach record() as well as the title, which gives the last loop
    // something to search.
    auto host = makeHostBackend(inner, std::move(owned),
                                {kCode, InnerClock::real, NoteRecord::eventLogToo, [&] { return clockMs; }});
    // The code is shown as soon as the host is made, before any wait; the assertion also keeps
    // back() off an empty vector.
    ASSERT_FALSE(inner.titles.empty());
    EXPECT_EQ(inner.titles.back(), std::string("join code ") + kShownCode);

    transport.events.push_back({TransportEvent::Kind::connected, 1, 0x0100007fu, 0, {}});
    transport.events.push_back({TransportEvent::Kind::received, 1, 0, kControlChannel, helloPacket(0, kCode)});
    // The host takes the queued connection and hello during this wait, so the title has changed by
    // the time it returns.
    host->sleepUntil(10);
    EXPECT_EQ(inner.titles.back(), "second player joined");

    transport.events.push_back({TransportEvent::Kind::disconnected, 1, 0, 0, {}});
    host->sleepUntil(20);
    EXPECT_EQ(inner.titles.back(), std::string("second player left, join code ") + kShownCode);

    // Without a recorded event the search below could pass by looking at nothing; notices may be
    // empty.
    ASSERT_FALSE(inner.recorded.empty());
    for (const auto* kept : {&inner.recorded, &inner.notices})
        for (const std::string& line : *kept) {
            EXPECT_EQ(line.find(kShownCode), std::string::npos) << line;
            EXPECT_EQ(line.find(kCode), std::string::npos) << line;
        }
}

}  // namespace
}  // namespace platform::net
