/*
 * Checks the free functions of platform::clock, first against the machine's own clock and then
 * under a FixedClock. The functions take no clock as argument: constructing a FixedClock makes
 * them answer from it, and destroying it brings back the one before. A test therefore holds its
 * clock in a local variable for as long as it needs it.
 */
#include "platform/clock/Clock.h"
#include "platform/clock/FixedClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <vector>

namespace pc = platform::clock;
using namespace std::chrono_literals;

namespace {

// Two seconds before midnight, so that a short pause is enough to change the date.
const QDateTime Start(QDate(2007, 10, 1), QTime(23, 59, 58));

TEST(RealClockTest, TellsTheTimeOfThisMachine)
{
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime now = pc::now();
    const QDateTime after = QDateTime::currentDateTime();
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
    // Midnight may pass while the test runs, so the date of either reading is accepted.
    EXPECT_TRUE(pc::today() == before.date() || pc::today() == after.date());
}

TEST(RealClockTest, ElapsedTimeOnlyRunsForward)
{
    const double first = pc::elapsedSeconds();
    pc::pause(0ms);
    // Two readings may be equal, as the pause has no length; only a step back is wrong.
    EXPECT_GE(pc::elapsedSeconds(), first);
}

TEST(RealClockTest, RandomNumbersLieInTheHalfOpenUnitInterval)
{
    pc::randomize();
    std::set<double> seen;
    for (int i = 0; i < 1000; ++i) {
        const double r = pc::rnd();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        seen.insert(r);
    }
    // Leaves room for a few repeats among 1000 draws but catches a generator stuck on a small set
    // of values.
    EXPECT_GT(seen.size(), 990u);
}

TEST(FixedClockTest, HoldsTheTimeItWasGiven)
{
    pc::FixedClock clock(Start);
    EXPECT_EQ(pc::now(), Start);
    EXPECT_EQ(pc::today(), QDate(2007, 10, 1));
    EXPECT_EQ(pc::elapsedSeconds(), 0.0);
    clock.setNow(QDateTime(QDate(2008, 2, 29), QTime(12, 0)));
    EXPECT_EQ(pc::today(), QDate(2008, 2, 29));
}

TEST(FixedClockTest, APauseIsRecordedAndMovesTheTimeOnWithoutSleeping)
{
    pc::FixedClock clock(Start);
    // steady_clock is not replaced by FixedClock, so it shows that 4.5 seconds of pauses took no
    // real time.
    const auto wallBefore = std::chrono::steady_clock::now();
    pc::pause(3s);
    pc::pause(1500ms);
    EXPECT_LT(std::chrono::steady_clock::now() - wallBefore, 1s);
    EXPECT_EQ(clock.pauses(), (std::vector<std::chrono::milliseconds>{3s, 1500ms}));
    EXPECT_DOUBLE_EQ(pc::elapsedSeconds(), 4.5);
    // 23:59:58 plus 4.5 seconds is 00:00:02.5 on the next day.
    EXPECT_EQ(pc::now(), Start.addMSecs(4500));
    EXPECT_EQ(pc::today(), QDate(2007, 10, 2)) << "the date moves past midnight";
}

TEST(FixedClockTest, AdvancingIsNotAPause)
{
    pc::FixedClock clock(Start);
    clock.advance(31s);
    EXPECT_TRUE(clock.pauses().empty());
    EXPECT_DOUBLE_EQ(pc::elapsedSeconds(), 31.0);
}

TEST(FixedClockTest, HandsOutTheScriptedRandomNumbersInOrder)
{
    pc::FixedClock clock;
    clock.scriptRandom({0.0, 0.5});
    // A second call adds to the script instead of replacing it, and randomize below is counted
    // without disturbing the order.
    clock.scriptRandom({0.999});
    pc::randomize();
    pc::randomize();
    EXPECT_EQ(pc::rnd(), 0.0);
    EXPECT_EQ(pc::rnd(), 0.5);
    EXPECT_EQ(pc::rnd(), 0.999);
    EXPECT_EQ(clock.randomizeCount(), 2);
    EXPECT_EQ(clock.randomLeft(), 0u);
}

TEST(FixedClockTest, TheInnerClockWinsAndTheOuterComesBack)
{
    {
        pc::FixedClock outer(Start);
        {
            pc::FixedClock inner(Start.addDays(10));
            EXPECT_EQ(pc::now(), Start.addDays(10));
        }
        EXPECT_EQ(pc::now(), Start);
    }
    // Start lies in 2007, so a year after 2020 can only come from the machine's clock.
    EXPECT_GT(pc::now().date().year(), 2020) << "the real clock is back";
}

using FixedClockDeathTest = testing::Test;

TEST_F(FixedClockDeathTest, AnUnscriptedRandomNumberFailsLoudly)
{
    // Runs the statement in a freshly started process, and the clock is made inside it, so its
    // death leaves no clock behind in this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            pc::FixedClock clock;
            pc::rnd();
        },
        "scripted none");
}

TEST_F(FixedClockDeathTest, AScriptedNumberOutsideTheIntervalFailsLoudly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            pc::FixedClock clock;
            clock.scriptRandom({1.0});
        },
        "outside");
}

} // namespace
