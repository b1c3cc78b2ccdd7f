// The headless mode as seen from outside, on both real programs: scripts that
// cannot run, scripts that run out, shots, the log, closing, and runs that
// repeat exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/headless_run.h"

namespace {

// Runs each program through e2e::runHeadless with a short script and judges the run by what it
// leaves behind: exit status, the two output streams, events.log and the shot files. programs()
// supplies the table the tests loop over; its names tell in a failure message which program broke.
// The time on a script line is a wait added to the lines before it, while events.log counts from
// the start. Every run gets a temporary directory of its own, so the tests need no order.
struct Program {
    const char* name;
    const char* binary;
};

const std::vector<Program>& programs() {
    static const std::vector<Program> all = {{"rally", RALLY_BINARY}, {"pacer", PACER_BINARY}};
    return all;
}

std::size_t count(const std::vector<std::string>& events, const std::string& event) {
    return static_cast<std::size_t>(std::count(events.begin(), events.end(), event));
}

// The shot exists in the form its screen mode asks for, with the right shape.
void expectShot(const e2e::HeadlessResult& run, const std::string& name) {
    // A PNG means a graphics screen; without one there must be the pair of text dumps. A failed
    // ASSERT leaves just this helper, and the calling test goes on.
    if (run.hasOutFile(name + ".png")) {
        auto image = run.pngShot(name);
        ASSERT_TRUE(image) << name << ".png is not an 8-bit indexed PNG";
        EXPECT_EQ(image->width, 320);
        EXPECT_EQ(image->height, 200);
        EXPECT_EQ(image->palette.size(), 256u);
        return;
    }
    auto text = run.textShot(name);
    auto colours = run.colourShot(name);
    // Both sizes are asserted before the loop, which indexes rows 0 to 24 of each.
    ASSERT_EQ(text.size(), 25u) << name << ": no PNG and no 25-line text dump\n" << run.describe();
    ASSERT_EQ(colours.size(), 25u) << name;
    for (std::size_t row = 0; row < 25; ++row) {
        EXPECT_EQ(text[row].size(), 80u) << name << " row " << row;
        EXPECT_EQ(colours[row].size(), 80u) << name << " row " << row;
        EXPECT_EQ(colours[row].find_first_not_of("0123456789abcdef"), std::string::npos) << name << " row " << row;
    }
}

TEST(HeadlessMechanics, AMalformedScriptStopsTheProgramBeforeAnythingRuns) {
    const std::string script = "# a comment\n100 key a\n\n50 key NoSuchKey\n10 key b\n";
    for (const auto& program : programs()) {
        auto run = e2e::runHeadless(program.binary, script);
        EXPECT_EQ(run.status, 2) << program.name << "\n" << run.describe();
        EXPECT_EQ(run.standardError, "script line 4: unknown key \"NoSuchKey\"\n") << program.name;
        EXPECT_FALSE(run.hasOutFile("events.log")) << program.name;
        EXPECT_EQ(run.standardOutput, "") << program.name;
    }
}

TEST(HeadlessMechanics, AScriptClockOrOutFolderThatCannotBeUsedEndsWithStatus2AndOneLine) {
    struct Case {
        const char* what;
        std::vector<std::string> environment;
        std::string messageStart;
    };
    // A case's variable replaces the one runHeadless sets under the same name, so a
    // HEADLESS_SCRIPT here wins over the script passed below. Control bytes in a path must come
    // out escaped, ESC as \x1b and a line feed as \n, while the UTF-8 bytes c3 a9 pass unchanged.
    const std::vector<Case> cases = {
        {"missing script file", {"HEADLESS_SCRIPT=/nonexistent/script.txt"}, "HEADLESS_SCRIPT: cannot read"},
        {"bad clock", {"HEADLESS_CLOCK=noon"}, "HEADLESS_CLOCK: \"noon\" is not a time of day"},
        {"script path with controls", {"HEADLESS_SCRIPT=/nonexistent/\x1b[2J\nscript\xc3\xa9"},
         "HEADLESS_SCRIPT: cannot read \"/nonexistent/\\x1b[2J\\nscript\xc3\xa9\": No such file or directory"},
        {"out folder with controls", {"HEADLESS_OUT=/dev/null/\x1b]0;title\x07"},
         "HEADLESS_OUT: cannot make \"/dev/null/\\x1b]0;title\\x07\": "},
    };
    for (const auto& program : programs()) {
        for (const auto& c : cases) {
            e2e::HeadlessOptions options;
            options.environment = c.environment;
            auto run = e2e::runHeadless(program.binary, "10 key a\n", options);
            EXPECT_EQ(run.status, 2) << program.name << ", " << c.what << "\n" << run.describe();
            EXPECT_TRUE(run.standardError.starts_with(c.messageStart)) << program.name << ": " << run.standardError;
            // A line feed from the path printed raw would make this 2.
            EXPECT_EQ(std::count(run.standardError.begin(), run.standardError.end(), '\n'), 1) << run.standardError;
        }
    }
}

TEST(HeadlessMechanics, AScriptThatRunsOutEndsWithStatus3AndAFinalShot) {
    for (const auto& program : programs()) {
        auto run = e2e::runHeadless(program.binary, "# nothing to type\n");
        EXPECT_EQ(run.status, 3) << program.name << "\n" << run.describe();
        EXPECT_NE(run.standardError.find("script ended\n"), std::string::npos) << program.name;
        auto events = run.logEvents();
        ASSERT_FALSE(events.empty()) << program.name;
        EXPECT_EQ(events.back(), "exit 3") << program.name;
        EXPECT_EQ(count(events, "exit 3"), 1u) << program.name;
        // No script line asks for this shot; the program takes it itself when the script runs out.
        EXPECT_EQ(count(events, "shot final"), 1u) << program.name;
        expectShot(run, "final");
    }
}

TEST(HeadlessMechanics, TheLogIsTimedInMillisecondsWithThreeDecimalsInTimeOrder) {
    for (const auto& program : programs()) {
        auto run = e2e::runHeadless(program.binary, "12.5 shot early\n30000 shot late\n");
        ASSERT_EQ(run.status, 3) << program.name << "\n" << run.describe();
        auto log = run.log();
        double previous = 0;
        for (const auto& line : e2e::detail::splitLines(run.outFile("events.log"))) {
            auto blank = line.find(' ');
            ASSERT_NE(blank, std::string::npos) << line;
            auto point = line.find('.');
            // In "12.500 shot early" the point is at 2 and the blank at 6, which is 2 + 4.
            EXPECT_EQ(point + 4, blank) << "not three decimals: " << line;
        }
        for (const auto& entry : log) {
            // Equal times are allowed, as events can share a moment. A line whose time cannot be
            // read comes back as -1 and fails here.
            EXPECT_GE(entry.timeMs, previous) << entry.event;
            previous = entry.timeMs;
        }
        auto lines = e2e::detail::splitLines(run.outFile("events.log"));
        // Waits add up: 12.5 + 30000 puts the second shot at 30012.5 ms, logged as 30012.500.
        EXPECT_EQ(count(lines, "12.500 shot early"), 1u) << program.name << "\n" << run.describe();
        EXPECT_EQ(count(lines, "30012.500 shot late"), 1u) << program.name << "\n" << run.describe();
        expectShot(run, "early");
        expectShot(run, "late");
    }
}

TEST(HeadlessMechanics, CloseEndsTheProgramWithStatus0AtItsTime) {
    for (const auto& program : programs()) {
        // The shot would fall at 350 ms, after the close at 250, so it must leave no file in
        // either form.
        auto run = e2e::runHeadless(program.binary, "250 close\n100 shot after\n");
        EXPECT_EQ(run.status, 0) << program.name << "\n" << run.describe();
        auto log = run.log();
        ASSERT_FALSE(log.empty()) << program.name;
        EXPECT_EQ(log.back().event, "exit 0") << program.name;
        EXPECT_DOUBLE_EQ(log.back().timeMs, 250) << program.name;
        EXPECT_FALSE(run.hasOutFile("after.png") || run.hasOutFile("after.txt")) << program.name;
    }
}

TEST(HeadlessMechanics, TheSameScriptGivesTheSameRun) {
    const std::string script = "400 text Ada\n5 key Enter\n3000 shot middle\n2000 key Escape\n";
    for (const auto& program : programs()) {
        auto first = e2e::runHeadless(program.binary, script);
        auto second = e2e::runHeadless(program.binary, script);
        EXPECT_EQ(first.status, second.status) << program.name;
        EXPECT_EQ(first.outFile("events.log"), second.outFile("events.log")) << program.name;
        // outFile gives an empty string for a missing file, so the forms a screen mode does not
        // produce compare equal.
        for (const char* file : {"middle.png", "middle.txt", "middle.colours.txt", "final.png", "final.txt"})
            EXPECT_EQ(first.outFile(file), second.outFile(file)) << program.name << " " << file;
        // Two missing logs would compare equal too, so this shows there was something to compare.
        EXPECT_FALSE(first.outFile("events.log").empty()) << program.name;
    }
}

TEST(HeadlessMechanics, OutFolderIsMadeWithParentsOrDefaultsToTheWorkingDirectory) {
    for (const auto& program : programs()) {
        e2e::HeadlessOptions nested;
        // None of the three levels exists beforehand; runHeadless makes just the root and the work
        // folder.
        nested.out = "shots/deeper/still";
        auto deep = e2e::runHeadless(program.binary, "5 shot here\n", nested);
        EXPECT_EQ(deep.status, 3) << program.name << "\n" << deep.describe();
        EXPECT_TRUE(deep.hasOutFile("events.log")) << program.name;
        expectShot(deep, "here");

        e2e::HeadlessOptions unset;
        // Leaves HEADLESS_OUT unset and points outDirectory at the working directory, which is
        // where expectShot then looks.
        unset.out = "";
        auto plain = e2e::runHeadless(program.binary, "5 shot here\n", unset);
        EXPECT_EQ(plain.status, 3) << program.name << "\n" << plain.describe();
        EXPECT_TRUE(plain.hasWorkFile("events.log")) << program.name;
        expectShot(plain, "here");
    }
}

}  // namespace
