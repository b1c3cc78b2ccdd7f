// The delay rule that pacer and the game's delay screen share: the verdict on
// each program's own reading of the same typing, and the telling of a refusal.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "pacer/delay_rule.h"
#include "platform/services/platform.h"
#include "support/fake_backend.h"

namespace {

using pacer::judgeAnswer;
using pacer::Verdict;

// Checks the shared delay rule in two steps: how a typed text is judged once read as a whole
// number or as a real, and how a refusal is shown. The fixture joins a fake backend to a real
// Platform, so typed text and keys are queued on the backend and come out through inputLine and
// pollKey, while row reads the resulting screen. Keys must be queued before the call that takes
// them. The bounds test needs no screen and calls judgeAnswer directly.
class DelayRule : public testing::Test {
protected:
    DelayRule() { io.setTextScreen(); }

    // The typing as the game reads it (a whole count) and as pacer does (a real).
    std::int32_t asCount(const std::string& typed) {
        type(typed);
        // Starts at -1, so an input that left the variable alone would be judged too low and not
        // pass for a typed zero.
        std::int32_t answer = -1;
        io.inputLine(pacer::kDelayQuestion, answer);
        return answer;
    }
    float asReal(const std::string& typed) {
        type(typed);
        float answer = -1;
        io.inputLine(pacer::kDelayQuestion, answer);
        return answer;
    }
    std::string row(int row) const {
        std::string text;
        // Rows are counted from 1 here but from 0 in the screen's cells, so row 13 reads cell row
        // 12.
        for (int c = 0; c < platform::kTextColumns; ++c) text += io.screen().cell(row - 1, c).character;
        return text;
    }
    std::string nextKey() {
        // Polls until a key comes and has no time limit, so calling it with no key queued would
        // hang the test.
        for (;;)
            if (std::string key = io.pollKey(); !key.empty()) return key;
    }

    // Must stay above io, which is built from it: members are constructed in this order and
    // destroyed in reverse.
    testing_support::FakeBackend backend;
    platform::Platform io{backend, "PACER"};

private:
    void type(const std::string& typed) {
        backend.text(typed);
        backend.enter();
    }
};

struct Reading {
    const char* typed;
    Verdict asCount;  // the game, which rounds (a half to the even neighbour) first
    Verdict asReal;   // pacer, which judges the number it would write
};

TEST_F(DelayRule, EachProgramsReadingOfTheSameTypingIsJudgedAsItWasRead) {
    // The readings part near the bounds. 99.5 rounds to the even 100 and is stored as a count, but
    // as a real it is below 100. 32000.5 rounds to the even 32000 and is stored, but as a real it
    // is too high, while 32000.6 rounds to 32001 and fails both ways. 0.4 becomes the count 0,
    // which keeps the old delay, yet as a real it is a nonzero number below 100.
    const Reading cases[] = {
        {"", Verdict::keepOld, Verdict::keepOld},
        {"0", Verdict::keepOld, Verdict::keepOld},
        {"0.4", Verdict::keepOld, Verdict::tooLow},
        {"-0.4", Verdict::keepOld, Verdict::tooLow},
        {"-1", Verdict::tooLow, Verdict::tooLow},
        {"99", Verdict::tooLow, Verdict::tooLow},
        {"99.4", Verdict::tooLow, Verdict::tooLow},
        {"99.5", Verdict::store, Verdict::tooLow},
        {"100", Verdict::store, Verdict::store},
        {"150.5", Verdict::store, Verdict::store},
        {"32000", Verdict::store, Verdict::store},
        {"32000.5", Verdict::store, Verdict::tooHigh},
        {"32000.6", Verdict::tooHigh, Verdict::tooHigh},
        {"32001", Verdict::tooHigh, Verdict::tooHigh},
    };
    for (const auto& [typed, countVerdict, realVerdict] : cases) {
        SCOPED_TRACE(std::string("typed \"") + typed + "\"");
        // The two helpers each type the text anew, since reading a line uses up the queued input.
        EXPECT_EQ(judgeAnswer(asCount(typed)), countVerdict);
        EXPECT_EQ(judgeAnswer(asReal(typed)), realVerdict);
    }
}

TEST(DelayRuleBounds, TheEdgesOfTheBoundsAndWhatIsNoNumber) {
    // The nextafter values are the closest doubles outside the bounds, so even the smallest step
    // past 100 or 32000 is refused. Minus zero equals zero and keeps the old delay. NaN fails
    // every ordered comparison, so its verdict of too low depends on how the rule's tests are
    // written and must survive a rewrite.
    const std::pair<double, Verdict> cases[] = {
        {std::numeric_limits<std::int32_t>::min(), Verdict::tooLow},
        {99, Verdict::tooLow},
        {100, Verdict::store},
        {32000, Verdict::store},
        {32001, Verdict::tooHigh},
        {std::numeric_limits<std::int32_t>::max(), Verdict::tooHigh},
        {std::nextafter(100.0, 0.0), Verdict::tooLow},
        {std::nextafter(32000.0, 1e9), Verdict::tooHigh},
        {-0.0, Verdict::keepOld},
        {std::numeric_limits<double>::quiet_NaN(), Verdict::tooLow},
        {std::numeric_limits<double>::infinity(), Verdict::tooHigh},
        {-std::numeric_limits<double>::infinity(), Verdict::tooLow},
    };
    for (const auto& [answer, verdict] : cases) EXPECT_EQ(judgeAnswer(answer), verdict) << answer;
}

struct Refusal {
    Verdict verdict;
    const char* message;  // on row 13; "" for none, and then no key is taken
};

TEST_F(DelayRule, ARefusalIsToldOnRowThirteenAndTakesOneKey) {
    const Refusal cases[] = {
        {Verdict::tooLow, "Delay lower than 100!"},
        {Verdict::tooHigh, "Delay higher than 32000!"},
        {Verdict::keepOld, ""},
        {Verdict::store, ""},
    };
    for (const auto& [verdict, message] : cases) {
        SCOPED_TRACE(std::string("expecting \"") + message + "\"");
        io.clearScreen();
        // Parks the cursor away from row 13, so the message can land there only if showRefusal
        // positions it itself.
        io.locateCursor(5, 7);
        // Two different keys tell how many were taken: a refusal uses up "k" and leaves "z", while
        // a verdict without a message leaves both.
        backend.key("k");
        backend.key("z");
        pacer::showRefusal(io, verdict);
        EXPECT_EQ(pacer::refusalMessage(verdict), message);
        const std::string expected(message);
        EXPECT_EQ(row(13), expected + std::string(platform::kTextColumns - expected.size(), ' '));
        // Rows other than 13 must stay blank, which catches a message that wraps or is printed at
        // the parked cursor.
        for (int r = 1; r <= platform::kTextRows; ++r) {
            if (r != 13) {
                EXPECT_EQ(row(r), std::string(platform::kTextColumns, ' ')) << "row " << r;
            }
        }
        if (expected.empty()) {
            EXPECT_EQ(nextKey(), "k");
        }
        // Besides proving that no second key was taken, this empties the queue for the next case.
        EXPECT_EQ(nextKey(), "z");
    }
}

}  // namespace
