// pacer on a pseudo-terminal: raw keys, the coloured text screen, and the
// terminal's modes put back on every way out.
#include <signal.h>

#include <string>

#include <gtest/gtest.h>

#include "pacer/pacer_process.h"
#include "support/scratch_folder.h"

namespace {

using testing_support::ScratchFolder;
using pacer_test::TerminalSession;

// Differs from every answer typed below, so an untouched file can be told from a rewritten one.
const std::string kOld = "1000\r\n";
const std::string kQuestion = "What delay do you prefer, your Highness?";
const std::string kLeaveAlternateScreen = "\x1b[?1049l";

// Call it after finish(), once the program has ended and had its chance to put the modes back.
// VMIN is compared as well because raw input commonly changes it, and the flag words do not show
// that.
void expectModesRestored(const TerminalSession& session) {
    termios before = session.modesBefore();
    termios now = session.modesNow();
    EXPECT_EQ(now.c_lflag, before.c_lflag);
    EXPECT_EQ(now.c_iflag, before.c_iflag);
    EXPECT_EQ(now.c_oflag, before.c_oflag);
    EXPECT_EQ(now.c_cflag, before.c_cflag);
    EXPECT_EQ(now.c_cc[VMIN], before.c_cc[VMIN]);
}

// Keys are typed only once the question is on screen, so the program is ready for them. The typed
// literal is split after \x7f because a hex escape takes in every hex digit that follows, so the 5
// and 0 would become part of it.
TEST(PacerTerminal, TypedAnswerIsStoredAndTheTerminalRestored) {
    ScratchFolder folder;
    folder.write("delay.txt", kOld);
    TerminalSession session(folder.path());
    ASSERT_TRUE(session.waitFor(kQuestion));
    // DEL is Backspace: "25", one back, "50" makes 250.
    session.type("25\x7f" "50\r");
    auto run = session.finish();
    EXPECT_EQ(run.status, 0) << run.output;
    // Enter arrives as a bare CR, but the stored line ends in CR LF.
    EXPECT_EQ(folder.read("delay.txt"), "250\r\n");
    expectModesRestored(session);
    EXPECT_NE(run.output.find("Tips on delay:"), std::string::npos);
    EXPECT_NE(run.output.find("\x1b[0;37;40m"), std::string::npos) << "text in colour 7 on black";
    EXPECT_NE(run.output.rfind(kLeaveAlternateScreen), std::string::npos);
    EXPECT_NE(run.output.find("\x1b[?25h"), std::string::npos) << "the cursor shown again";
}

// The digits typed before Ctrl-C must be dropped. Status 130 is 128 + 2, the shell convention for
// SIGINT, and the list of names shows that no second file was left in the folder.
TEST(PacerTerminal, ControlCEndsWithoutTouchingTheFile) {
    ScratchFolder folder;
    folder.write("delay.txt", kOld);
    TerminalSession session(folder.path());
    ASSERT_TRUE(session.waitFor(kQuestion));
    session.type("250");
    session.type("\x03");
    auto run = session.finish();
    EXPECT_EQ(run.status, 130) << run.output;
    EXPECT_EQ(folder.read("delay.txt"), kOld);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"delay.txt"});
    expectModesRestored(session);
}

// Each signal ends the program, so each gets a new folder and session. The expected status is 128
// plus the signal's number, for example 143 for SIGTERM.
TEST(PacerTerminal, EndingSignalsRestoreTheTerminal) {
    for (int number : {SIGINT, SIGTERM, SIGHUP}) {
        ScratchFolder folder;
        folder.write("delay.txt", kOld);
        TerminalSession session(folder.path());
        ASSERT_TRUE(session.waitFor(kQuestion));
        session.sendSignal(number);
        auto run = session.finish();
        EXPECT_EQ(run.status, 128 + number) << strsignal(number);
        EXPECT_EQ(folder.read("delay.txt"), kOld);
        expectModesRestored(session);
    }
}

// The folder starts without delay.txt, so its absence at the end shows that 32001, one above the
// limit, was not stored. The arrow key sends three bytes, ESC [ A.
TEST(PacerTerminal, ARefusalWaitsForOneKey) {
    ScratchFolder folder;
    TerminalSession session(folder.path());
    ASSERT_TRUE(session.waitFor(kQuestion));
    session.type("32001\r");
    ASSERT_TRUE(session.waitFor("Delay higher than 32000!"));
    session.type("\x1b[A");  // an arrow key is one key
    auto run = session.finish();
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_FALSE(folder.has("delay.txt"));
    expectModesRestored(session);
}

}  // namespace
