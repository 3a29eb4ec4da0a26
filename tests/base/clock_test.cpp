/*
 * Drives a fake clock by hand and checks the calendar time, the monotonic milliseconds and the
 * stopwatch minutes that follow, so minutes and days pass without real waiting. Each test sets a
 * start time, moves the clock and compares the results with fixed values. In the stopwatch tests a
 * slot is started first and later read with the same clock and slot number; the time moved in
 * between is what the reading must show.
 */
#include <gtest/gtest.h>

#include "base/clock.h"
#include "base/stopwatch.h"
#include "tests/harness/term_test_util.h"

namespace ballotix {
namespace {

using test::At;

// Compares field by field, so a failure names the part of the date or time that differs.
void ExpectSameTime(const LocalDateTime& got, const LocalDateTime& want) {
    EXPECT_EQ(got.year, want.year);
    EXPECT_EQ(got.month, want.month);
    EXPECT_EQ(got.day, want.day);
    EXPECT_EQ(got.hour, want.hour);
    EXPECT_EQ(got.minute, want.minute);
    EXPECT_EQ(got.second, want.second);
    EXPECT_EQ(got.hundredths, want.hundredths);
}

TEST(FakeClockTest, AdvanceRollsOverEveryField) {
    struct Case {
        LocalDateTime start;
        int64_t advanceMs;
        LocalDateTime expected;
    };
    // Each row crosses a different boundary, with 1996 as leap year against 1995. Hundredths carry
    // too: 59.50 s plus 700 ms is 60.20 s, hence 10:01:00.20. The last row shows truncation: 999
    // ms reads as 99 hundredths, while the monotonic count keeps all 999.
    const Case cases[] = {
        {At(1994, 1, 5, 13, 7), 0, At(1994, 1, 5, 13, 7)},
        {At(1994, 1, 5, 23, 58), 8 * 60000, At(1994, 1, 6, 0, 6)},
        {At(1994, 12, 31, 23, 59, 59), 1000, At(1995, 1, 1, 0, 0, 0)},
        {At(1996, 2, 28, 23, 0), 3600000, At(1996, 2, 29, 0, 0)},
        {At(1995, 2, 28, 23, 0), 3600000, At(1995, 3, 1, 0, 0)},
        {At(1994, 1, 31, 12, 0), 86400000, At(1994, 2, 1, 12, 0)},
        {At(1994, 1, 5, 10, 0, 59, 50), 700, At(1994, 1, 5, 10, 1, 0, 20)},
        {At(1994, 1, 5, 10, 0, 0, 0), 999, At(1994, 1, 5, 10, 0, 0, 99)},
    };
    for (const Case& c : cases) {
        FakeClock clock(c.start);
        clock.Advance(c.advanceMs);
        SCOPED_TRACE(c.advanceMs);
        ExpectSameTime(clock.Now(), c.expected);
        EXPECT_EQ(clock.MonotonicMs(), c.advanceMs);
    }
}

TEST(FakeClockTest, SleepMovesBothClocks) {
    FakeClock clock(At(1994, 1, 5, 9, 0));
    // The sleeps add up to 91500 ms, which is 1 min 31.50 s after 9:00.
    clock.SleepMs(1500);
    clock.SleepMs(90000);
    EXPECT_EQ(clock.MonotonicMs(), 91500);
    ExpectSameTime(clock.Now(), At(1994, 1, 5, 9, 1, 31, 50));
}

TEST(StopwatchTest, CountsWholeMinutesAcrossMidnight) {
    FakeClock clock(At(1994, 1, 5, 23, 58));
    Stopwatch w;
    StartStopwatch(w, clock, 1);
    clock.Advance(8 * 60000);
    int16_t remaining = 0, elapsed = 0;
    ReadStopwatch(w, clock, 1, 30, remaining, elapsed, StopwatchRead::kWithRemaining);
    EXPECT_EQ(elapsed, 8);
    EXPECT_EQ(remaining, 22);
}

TEST(StopwatchTest, TruncatesAndGoesNegativeWhenOverLimit) {
    struct Case {
        int64_t afterMs;
        int16_t limit;
        int16_t elapsed, remaining;
    };
    // Started minutes don't count: 59999 ms is still 0. The last row runs 25 hours, so 1500
    // minutes must come out whole, not reduced by a day.
    const Case cases[] = {
        {59999, 10, 0, 10},  {60000, 10, 1, 9},        {119999, 10, 1, 9},
        {600000, 10, 10, 0}, {15 * 60000, 10, 15, -5}, {25 * 3600000LL, 0, 1500, -1500},
    };
    for (const Case& c : cases) {
        FakeClock clock(At(1994, 1, 5, 12, 0));
        Stopwatch w;
        StartStopwatch(w, clock, 3);
        clock.Advance(c.afterMs);
        int16_t remaining = 0, elapsed = 0;
        ReadStopwatch(w, clock, 3, c.limit, remaining, elapsed, StopwatchRead::kWithRemaining);
        EXPECT_EQ(elapsed, c.elapsed) << c.afterMs;
        EXPECT_EQ(remaining, c.remaining) << c.afterMs;
    }
}

TEST(StopwatchTest, SlotsAreIndependentAndElapsedOnlyKeepsRemaining) {
    FakeClock clock(At(1994, 1, 5, 12, 0));
    Stopwatch w;
    StartStopwatch(w, clock, 1);
    clock.Advance(5 * 60000);
    StartStopwatch(w, clock, 10);
    clock.Advance(2 * 60000);

    // 77 is a marker no reading here would produce; an elapsed-only read must leave it untouched.
    int16_t remaining = 77, elapsed = 0;
    ReadStopwatch(w, clock, 10, 60, remaining, elapsed, StopwatchRead::kElapsedOnly);
    EXPECT_EQ(elapsed, 2);
    EXPECT_EQ(remaining, 77);
    // Slot 1 has run 5 + 2 minutes: starting slot 10 in between must not restart it.
    ReadStopwatch(w, clock, 1, 60, remaining, elapsed, StopwatchRead::kWithRemaining);
    EXPECT_EQ(elapsed, 7);
    EXPECT_EQ(remaining, 53);
}

}  // namespace
}  // namespace ballotix
