// Polls with nothing between them are skipped up to the next event: the run is
// the same as when every poll is made, only quicker.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/headless/headless_backend.h"
#include "support/portable.h"
#include "support/text_files.h"

namespace {

namespace fs = std::filesystem;
using platform::ProgramEnd;
using platform::headless::HeadlessBackend;
using platform::headless::parseScript;
using platform::headless::Settings;

struct LoopRun {
    std::string log;
    double endMs = 0;
    long polls = 0;
    int status = -1;
};

// A busy key loop as the menus have: polls, and on a key draws, and on "b"
// also paces a little (which moves the clock between polls), until the script
// runs out.
LoopRun runMenuLoop(const std::string& script, bool skipIdlePolls) {
    fs::path folder = testing_support::makeTemporaryFolder("idle-polls-");
    LoopRun run;
    {
        platform::Screen screen;
        Settings settings{folder, 12 * 3600};
        settings.skipIdlePolls = skipIdlePolls;
        HeadlessBackend backend(parseScript(script).events, settings);
        backend.attach(screen);
        try {
            for (;; ++run.polls) {
                backend.polled();
                for (const auto& key : backend.takeKeyEvents()) {
                    if (!key.pressed) continue;
                    backend.record("key " + key.code);
                    if (key.code != "x") ++screen.version;
                    if (key.code == "b") backend.sleepUntil(backend.nowMs() + 3.3);
                }
            }
        } catch (const ProgramEnd& end) {
            run.status = end.status;
        }
        run.endMs = backend.nowMs();
    }
    run.log = testing_support::readWholeFile(folder / "events.log");
    fs::remove_all(folder);
    return run;
}

TEST(HeadlessIdlePolls, SkippingThemGivesTheSameRunAsPollingAllTheWay) {
    const std::string script =
        "1234.567 key a\n"
        "5000 shot s\n"
        "0.01 key x\n"  // taken, but nothing drawn
        "777.77 key b\n"
        "0.03 text abc\n"
        "20000 key a\n";
    LoopRun polled = runMenuLoop(script, false);
    LoopRun skipped = runMenuLoop(script, true);
    EXPECT_EQ(polled.status, 3);
    EXPECT_EQ(skipped.status, 3);
    EXPECT_EQ(skipped.log, polled.log);
    EXPECT_EQ(skipped.endMs, polled.endMs);
    EXPECT_GT(polled.polls, 100000);
    EXPECT_LT(skipped.polls, 100);
}

TEST(HeadlessIdlePolls, TheLongestScriptAtAnIdleLoopIsQuick) {
    LoopRun run = runMenuLoop("9999999999 key a\n", true);
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.log.find("9999999999.000 key a\n"), std::string::npos) << run.log;
    EXPECT_LT(run.polls, 100);
}

}  // namespace
