// The game's pacing log written during a headless run: the title wipe's 400
// pauses on the virtual clock, and a run whose log cannot be kept.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "e2e/headless_run.h"
#include "e2e/shell_shots.h"

namespace {

struct Pause {
    double startMs, askedMs, returnedMs;
};

std::vector<Pause> readPauses(const std::string& text) {
    std::vector<Pause> pauses;
    for (const auto& line : e2e::detail::splitLines(text)) {
        if (line.starts_with("#")) continue;
        std::istringstream in(line);
        Pause p{};
        in >> p.startMs >> p.askedMs >> p.returnedMs;
        EXPECT_TRUE(in && in.peek() == EOF) << line;
        pauses.push_back(p);
    }
    return pauses;
}

const std::string kMenuThenOut = shell_shots::kToTheMenu;

e2e::HeadlessOptions withPaceLog(const std::string& path) {
    e2e::HeadlessOptions options;
    options.environment = {"RALLY_PACE_LOG=" + path};
    return options;
}

TEST(PaceLogRun, TheTitleWipeShowsAsFourHundredPausesOfItsLengthBackToBack) {
    auto run = e2e::runHeadless(RALLY_BINARY, kMenuThenOut, withPaceLog("pace.log"));
    ASSERT_EQ(run.status, 3) << run.describe();
    const std::string text = run.workFile("pace.log");
    EXPECT_TRUE(text.starts_with("# pacing log: start_ms asked_ms returned_ms\n")) << text.substr(0, 80);
    std::vector<Pause> wipe;
    for (const Pause& p : readPauses(text))
        if (p.askedMs == 2.5) wipe.push_back(p);
    ASSERT_EQ(wipe.size(), 400u);
    for (std::size_t i = 0; i < wipe.size(); ++i) {
        EXPECT_DOUBLE_EQ(wipe[i].returnedMs - wipe[i].startMs, 2.5) << i;
        if (i > 0) {
            EXPECT_DOUBLE_EQ(wipe[i].startMs, wipe[i - 1].returnedMs) << i;  // drawing takes no time here
        }
    }
    EXPECT_DOUBLE_EQ(wipe.back().returnedMs - wipe.front().startMs, 1000);
}

TEST(PaceLogRun, ALogThatCannotBeKeptIsSaidOnceAndChangesNothingElse) {
    auto plain = e2e::runHeadless(RALLY_BINARY, kMenuThenOut);
    auto unkept = e2e::runHeadless(RALLY_BINARY, kMenuThenOut, withPaceLog("no-such-folder/pace.log"));
    EXPECT_EQ(unkept.status, plain.status) << unkept.describe();
    EXPECT_EQ(unkept.outFile("events.log"), plain.outFile("events.log"));
    EXPECT_EQ(unkept.standardError,
              "rally: no pacing log kept (cannot open no-such-folder/pace.log: No such file or directory)\n" +
                  plain.standardError);
}

}  // namespace
