// The judgement of the delay answer.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "pacer/pacer.h"

namespace {

using pacer::judgeAnswer;
using pacer::Verdict;

TEST(JudgeAnswer, BoundsAndOrder) {
    // Zero is below 100 too, so it must be recognised before the lower bound is applied; -0.0f
    // equals zero and goes the same way. Nothing is rounded: 0.5f is too low and 32000.5f, which a
    // float holds exactly, is too high.
    const std::pair<float, Verdict> cases[] = {
        {0, Verdict::keepOld},          {-0.0f, Verdict::keepOld},     {99, Verdict::tooLow},
        {99.99f, Verdict::tooLow},      {-1, Verdict::tooLow},         {-40000, Verdict::tooLow},
        {0.5f, Verdict::tooLow},        {100, Verdict::store},         {150.5f, Verdict::store},
        {32000, Verdict::store},        {32000.5f, Verdict::tooHigh},  {32001, Verdict::tooHigh},
        {1e30f, Verdict::tooHigh},
    };
    for (const auto& [answer, verdict] : cases) EXPECT_EQ(judgeAnswer(answer), verdict) << answer;
}

TEST(JudgeAnswer, WhatIsNoNumberIsNeverStored) {
    // NaN is neither below nor above a bound, so it needs a verdict of its own.
    EXPECT_EQ(judgeAnswer(std::numeric_limits<float>::quiet_NaN()), Verdict::tooLow);
    EXPECT_EQ(judgeAnswer(std::numeric_limits<float>::infinity()), Verdict::tooHigh);
    EXPECT_EQ(judgeAnswer(-std::numeric_limits<float>::infinity()), Verdict::tooLow);
}

}  // namespace
