// The headless backend in-process: the virtual clock, when script events happen,
// the event log, the end of the script and the setup from the environment.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/services/platform.h"
#include "support/portable.h"
#include "support/text_files.h"

namespace {

namespace fs = std::filesystem;
using platform::KeyEvent;
using platform::ProgramEnd;
using platform::headless::HeadlessBackend;
using platform::headless::parseClock;
using platform::headless::parseScript;
using platform::headless::Settings;

std::string readFile(const fs::path& path) { return testing_support::readWholeFile(path); }
std::vector<std::string> lines(const std::string& text) { return testing_support::splitLines(text); }

// Each test gets its own temporary folder, and the backend writes to "out" inside it. A test calls
// start() first, since the helpers below dereference the backend without checking it.
class HeadlessBackendTest : public ::testing::Test {
protected:
    void SetUp() override { folder = testing_support::makeTemporaryFolder("headless-test-"); }
    // The backend keeps its log open, and Windows removes no open file.
    void TearDown() override {
        backend.reset();
        fs::remove_all(folder);
    }

    // Builds a backend for the script and attaches the shared screen. A second call in one test
    // destroys the first backend, so a reference returned earlier must not be used after it.
    HeadlessBackend& start(const std::string& script, double clockStartSeconds = 12 * 3600,
                           bool skipIdlePolls = true) {
        auto parsed = parseScript(script);
        // An EXPECT, because gtest's fatal ASSERT macros work only in functions returning void.
        EXPECT_FALSE(parsed.error);
        backend = std::make_unique<HeadlessBackend>(parsed.events,
                                                    Settings{folder / "out", clockStartSeconds, skipIdlePolls});
        backend->attach(screen);
        return *backend;
    }
    // Reads the file afresh at each call, while the backend still runs, so a test sees what has
    // been logged up to that moment.
    std::vector<std::string> logLines() const { return lines(readFile(folder / "out" / "events.log")); }

    // Waits the way a program waiting for a key does; returns the key's code.
    std::string waitForKey() {
        // Takes the whole batch and returns its first code, so the release that comes with the
        // press is dropped, as is another key due by the same time. When the script has run out,
        // idle() leaves this loop by throwing ProgramEnd.
        for (;;) {
            auto events = backend->takeKeyEvents();
            if (!events.empty()) return events.front().code;
            backend->idle();
        }
    }
    // Polls the way a busy key loop does until the backend ends the program.
    int pollUntilEnd() {
        // The exception is the one way out of the loop. The keys are taken and thrown away,
        // because a key left waiting would hold off the ten-second limit.
        try {
            for (;;) {
                backend->polled();
                backend->takeKeyEvents();
            }
        } catch (const ProgramEnd& end) {
            return end.status;
        }
    }

    fs::path folder;
    // Tests change this object after start() and expect the backend's shots to show it, so it is
    // declared before the backend and outlives it.
    platform::Screen screen;
    std::unique_ptr<HeadlessBackend> backend;
};

TEST_F(HeadlessBackendTest, ClockMovesOnlyThroughSleepsAndPolls) {
    // Poll by poll: with nothing else between two polls the clock would go
    // straight to the key (headless_idle_polls_test.cpp).
    auto& b = start("1000 key a\n", 12 * 3600, false);
    EXPECT_EQ(b.nowMs(), 0);
    b.sleepUntil(12.5);
    EXPECT_EQ(b.nowMs(), 12.5);
    b.sleepUntil(3);  // a deadline already past leaves the clock alone
    EXPECT_EQ(b.nowMs(), 12.5);
    b.polled();
    b.polled();
    // Two polls move the clock from 12.5 to 12.6, so one poll costs 0.05 ms. The comparison allows
    // for rounding in the sum.
    EXPECT_DOUBLE_EQ(b.nowMs(), 12.6);
    b.record("screen text");
    EXPECT_DOUBLE_EQ(b.nowMs(), 12.6);
}

TEST_F(HeadlessBackendTest, AKeyArrivesAsPressAndReleaseOnceItsTimeIsReached) {
    // Delays add up: "a" is due at 10 and Up at 15, so 9.99 is just too early for either.
    auto& b = start("10 key a\n5 key Up\n");
    b.sleepUntil(9.99);
    EXPECT_TRUE(b.takeKeyEvents().empty());
    b.sleepUntil(40);  // both keys' times pass during one sleep
    auto events = b.takeKeyEvents();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_TRUE(events[0].pressed);
    EXPECT_EQ(events[0].code, "a");
    EXPECT_FALSE(events[1].pressed);
    EXPECT_EQ(events[1].code, "a");
    // Press and release share an id, which ties them together, while the next key gets another
    // one.
    EXPECT_EQ(events[0].id, events[1].id);
    EXPECT_EQ(events[2].code, platform::keys::extended(platform::keys::kScanUp));
    EXPECT_NE(events[2].id, events[0].id);
    EXPECT_TRUE(b.takeKeyEvents().empty());
}

TEST_F(HeadlessBackendTest, IdleJumpsToTheNextEventAndTextKeysFollow1MsApart) {
    auto& b = start("100 text ab\n50 key c\n");
    std::vector<std::pair<std::string, double>> got;
    for (int i = 0; i < 3; ++i) {
        std::string code = waitForKey();
        got.emplace_back(code, b.nowMs());
    }
    // The text starts at 100 with "a", "b" follows at 101, and the 50 of the next line counts from
    // that last character, giving 151.
    std::vector<std::pair<std::string, double>> expected = {{"a", 100}, {"b", 101}, {"c", 151}};
    EXPECT_EQ(got, expected);
}

TEST_F(HeadlessBackendTest, IdleReturnsAtOnceWhileKeysWaitToBeTaken) {
    auto& b = start("5 key a\n100 key b\n");
    b.sleepUntil(6);
    // "a" came at 5 and is still untaken. Were idle() to jump here, the clock would read 105, the
    // time of "b".
    b.idle();
    EXPECT_EQ(b.nowMs(), 6);
}

TEST_F(HeadlessBackendTest, TheLogGivesEachEventAtItsOwnTime) {
    auto& b = start("10 shot first\n20 key x\n");
    b.sleepUntil(12.5);
    b.record("tone 400 1");
    b.sleepUntil(100);  // the shot at 10 happened already; the key at 30 happens now, unlogged
    b.record("note 1046.5 0.5");
    b.finish(0);
    b.finish(0);  // main() may call it again: logged once
    // The shot keeps its own time of 10 although it was carried out within a sleep to 12.5, so the
    // log stays in order of time.
    std::vector<std::string> expected = {"10.000 shot first", "12.500 tone 400 1", "100.000 note 1046.5 0.5",
                                         "100.000 exit 0"};
    EXPECT_EQ(logLines(), expected);
}

TEST_F(HeadlessBackendTest, CloseEndsTheProgramAtItsTimeWithStatusZero) {
    // The events fall at 1, 50 and 51. The sleep to 1000 must stop at 50, before the last shot is
    // reached.
    auto& b = start("1 key a\n49 close\n1 shot never\n");
    b.sleepUntil(10);
    try {
        b.sleepUntil(1000);
        // Reached only if the sleep returns normally. FAIL reports without throwing, so the
        // handler below cannot swallow it.
        FAIL() << "close did not end the program";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status, 0);
    }
    EXPECT_EQ(b.nowMs(), 50);
    b.finish(0);
    EXPECT_EQ(logLines(), std::vector<std::string>{"50.000 exit 0"});
    EXPECT_FALSE(fs::exists(folder / "out" / "never.png"));
}

TEST_F(HeadlessBackendTest, WaitingForAKeyAfterTheLastEventEndsWithStatus3AndAFinalShot) {
    auto& b = start("5 key a\n");
    screen.mode = platform::ScreenMode::text;
    // Written after the screen was attached, so finding it in final.txt shows that the shot reads
    // the live screen and not a copy made at the start.
    screen.cells[0] = {'Z', 14};
    EXPECT_EQ(waitForKey(), "a");
    ::testing::internal::CaptureStderr();
    int status = -1;
    try {
        // With no event left, this wait prints the message, takes the final shot and throws. The
        // clock stays at 5, since there is nothing to jump to.
        waitForKey();
    } catch (const ProgramEnd& end) {
        status = end.status;
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "script ended\n");
    EXPECT_EQ(status, 3);
    b.finish(3);  // as main() does: still one exit line
    std::vector<std::string> expected = {"5.000 shot final", "5.000 exit 3"};
    EXPECT_EQ(logLines(), expected);
    // The 'Z' comes from cell 0 and the blank from cell 1, which was never written.
    EXPECT_EQ(readFile(folder / "out" / "final.txt").substr(0, 2), "Z ");
}

TEST_F(HeadlessBackendTest, PollingTenSecondsWithoutAKeyEndsTheScript) {
    auto& b = start("1 key a\n");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(pollUntilEnd(), 3);
    ::testing::internal::GetCapturedStderr();
    EXPECT_GE(b.nowMs(), 1 + 10000);
    // The key is taken at about 1 ms and the limit is 10000 ms. The small margin covers the poll
    // steps of 0.05 ms, which need not land on the limit exactly.
    EXPECT_LT(b.nowMs(), 1 + 10000 + 0.2);
    // Cutting at the first space drops the time, which depends on where the last poll landed.
    EXPECT_EQ(logLines().back().substr(logLines().back().find(' ')), " exit 3");
}

TEST_F(HeadlessBackendTest, PollingDoesNotEndTheScriptWhileEventsRemain) {
    // The shot is due at 30001, long after the ten seconds since the key have passed at about
    // 10001, so an event still to come must hold the end off.
    auto& b = start("1 key a\n30000 shot late\n");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(pollUntilEnd(), 3);
    ::testing::internal::GetCapturedStderr();
    EXPECT_GE(b.nowMs(), 30001);
    EXPECT_EQ(logLines().front(), "30001.000 shot late");
}

TEST_F(HeadlessBackendTest, TheTenSecondsCountFromTheKeyBeingTaken) {
    auto& b = start("1 key a\n");
    b.sleepUntil(15000);  // a long pause: the key waits untaken
    // By now 15 seconds have passed since the key came at 1, yet this poll must not end the
    // program, because the key is still waiting.
    b.polled();
    EXPECT_FALSE(b.takeKeyEvents().empty());
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(pollUntilEnd(), 3);
    ::testing::internal::GetCapturedStderr();
    // Taken at about 15000, the key gives an end no earlier than 25000. Counting from its arrival
    // would have ended the run at once.
    EXPECT_GE(b.nowMs(), 25000);
}

TEST_F(HeadlessBackendTest, TheTimeOfDayFollowsTheVirtualClock) {
    auto& b = start("", 12 * 3600);
    b.sleepUntil(1500);
    EXPECT_DOUBLE_EQ(b.secondsSinceMidnight(), 12 * 3600 + 1.5);

    // The clock starts at 86399 seconds. Three more make 86402, which wraps at 86400 to 2. This
    // start() also destroys the backend that b refers to.
    auto& late = start("", 23 * 3600 + 59 * 60 + 59);
    late.sleepUntil(3000);  // past midnight: a new day
    EXPECT_DOUBLE_EQ(late.secondsSinceMidnight(), 2);
}

TEST(HeadlessClock, OnlyATrueTimeOfDayIsAccepted) {
    EXPECT_EQ(parseClock("00:00:00"), 0);
    EXPECT_EQ(parseClock("12:00:00"), 43200);
    EXPECT_EQ(parseClock("23:59:59"), 86399);
    EXPECT_EQ(parseClock("07:05:09"), 7 * 3600 + 5 * 60 + 9);
    // Each field has a fixed width of two digits, so "7:05:09" is refused although it reads as a
    // time, and so is a trailing blank.
    for (const char* bad : {"24:00:00", "12:60:00", "12:00:60", "7:05:09", "12:00", "12:00:00 ", "aa:bb:cc",
                            "12-00-00", "", "-1:00:00"})
        EXPECT_EQ(parseClock(bad), std::nullopt) << bad;
}

TEST_F(HeadlessBackendTest, TheOutFolderIsMadeWithItsParents) {
    // The log is there straight after construction, before a screen is attached or an event has
    // happened.
    HeadlessBackend b({}, Settings{folder / "a" / "b" / "c", 0});
    EXPECT_TRUE(fs::exists(folder / "a" / "b" / "c" / "events.log"));
}

TEST_F(HeadlessBackendTest, AnOutFolderThatCannotBeMadeIsReported) {
    // A plain file cannot hold a folder, so making "out" beneath it fails on every system. The
    // temporary stream closes at the end of the statement.
    std::ofstream(folder / "plain-file") << "x";
    EXPECT_THROW(HeadlessBackend({}, Settings{folder / "plain-file" / "out", 0}), platform::BackendUnavailable);
}

TEST_F(HeadlessBackendTest, AFileThatCannotBeWrittenIsNamedWithTheControlsOfItsFolderEscaped) {
    const fs::path out = folder / "out\x1b[2J\n";
    std::error_code error;
    // Makes a folder under the log's own name, so the log cannot be opened as a file. The
    // error_code form does not throw, so a system that refuses such names skips the test instead
    // of failing it.
    fs::create_directories(out / "events.log", error);
    if (error) GTEST_SKIP() << "no controls in file names here (" << error.message() << ")";
    try {
        HeadlessBackend b({}, Settings{out, 0});
        ADD_FAILURE() << "a folder where events.log should be was taken for the log";
    } catch (const platform::BackendUnavailable& e) {
        // The doubled backslashes stand for the visible text \x1b and \n: the message must show
        // the escapes, not the raw bytes, and so stays on one line.
        EXPECT_EQ(std::string(e.what()), "HEADLESS_OUT: cannot write " + folder.string() +
                                             "/out\\x1b[2J\\n/events.log: the name is taken by something "
                                             "that is not a regular file");
    }
}

TEST_F(HeadlessBackendTest, SetupReportsTheProblemInOneLine) {
    using platform::headless::loadSetup;
    using platform::headless::Setup;
    auto script = folder / "script.txt";
    std::ofstream(script) << "# start\n100 key a\n100 kye b\n";
    auto bad = loadSetup(script.string().c_str(), nullptr, nullptr);
    // Fatal, because std::get on the wrong alternative would throw and hide what went wrong.
    ASSERT_TRUE(std::holds_alternative<std::string>(bad));
    EXPECT_EQ(std::get<std::string>(bad), "script line 3: unknown event \"kye\"");

    auto missing = loadSetup((folder / "none.txt").string().c_str(), nullptr, nullptr);
    ASSERT_TRUE(std::holds_alternative<std::string>(missing));
    EXPECT_TRUE(std::get<std::string>(missing).starts_with("HEADLESS_SCRIPT: cannot read")) << std::get<std::string>(missing);

    auto directory = loadSetup(folder.string().c_str(), nullptr, nullptr);
    EXPECT_TRUE(std::holds_alternative<std::string>(directory));

    // Opening the stream again truncates the file, so the bad script is gone and the next call can
    // fail only over its clock.
    std::ofstream(script) << "100 key a\n";
    auto clock = loadSetup(script.string().c_str(), nullptr, "25:00:00");
    ASSERT_TRUE(std::holds_alternative<std::string>(clock));
    EXPECT_EQ(std::get<std::string>(clock), "HEADLESS_CLOCK: \"25:00:00\" is not a time of day HH:MM:SS");

    auto good = loadSetup(script.string().c_str(), "shots", "06:30:00");
    ASSERT_TRUE(std::holds_alternative<Setup>(good));
    const auto& setup = std::get<Setup>(good);
    EXPECT_EQ(setup.events.size(), 1u);
    EXPECT_EQ(setup.settings.outFolder, fs::path("shots"));
    EXPECT_EQ(setup.settings.clockStartSeconds, 6 * 3600 + 30 * 60);

    // Empty values count as unset.
    for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
        auto defaults = loadSetup(script.string().c_str(), unset, unset);
        // The streamed text is evaluated only when the assertion fails, which is when the variant
        // holds the message.
        ASSERT_TRUE(std::holds_alternative<Setup>(defaults)) << std::get<std::string>(defaults);
        EXPECT_EQ(std::get<Setup>(defaults).settings.outFolder, fs::path("."));
        EXPECT_EQ(std::get<Setup>(defaults).settings.clockStartSeconds, 12 * 3600);
    }
}

}  // namespace
