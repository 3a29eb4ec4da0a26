// The operations above the driver table, on the serial-device driver over a pty and on the
// fake clock: no test here sleeps through a time-out.
#include "serial/port_operations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/halt.h"
#include "serial/tick_timer.h"
#include "tests/serial/serial_test_util.h"

namespace ballotix {
namespace {

using test::kRing;
using test::SerialLine;

// Tests the timed put and the flow marks on a port backed by a pty, and the option, modem-line and
// error calls without one. Time comes from a fake clock: the timed put's wait hook moves it by the
// time asked for, so the tick timer runs out without real waiting. The timed cases hold the line
// with XOFF, fill the ring and only then install the hook; at the end they release the line to see
// which bytes went out.
constexpr char kXon = 17;
constexpr char kXoff = 19;
constexpr int kPutTicks = 182;

enum class LineDuringWait { kStaysHeld, kAbortAfterThreeWaits, kXonAfterThreeWaits };

struct TimedPutCase {
    // Becomes the last part of the test's name, so GoogleTest needs it unique and made of letters,
    // digits and underscores only.
    const char* name;
    LineDuringWait during;
    uint16_t lastError;
    int errorCalls;
    bool bytePut;
    int64_t minMs, maxMs;  // fake time the put waited
};
void PrintTo(const TimedPutCase& c, std::ostream* os) {
    *os << c.name;
}

class TimedPutTest : public ::testing::TestWithParam<TimedPutCase> {};

TEST_P(TimedPutTest, WaitsOnTheTickTimerForRoomInTheRing) {
    const TimedPutCase& c = GetParam();
    SerialLine s;
    ASSERT_TRUE(s.Open(kRing, 16));
    PortEnableSwFlow(s.ports, 0, 1536, 512);
    // The caller's XOFF holds the line, and the ring fills up.
    s.line.Send(std::string(1, kXoff));
    // The XOFF must be taken in before the puts, or bytes could leave for the pty and the ring of
    // sixteen would not be full.
    s.PumpUntilTaken();
    for (int i = 0; i < 16; ++i) PortPutCharTimeout(s.ports, 0, 'a', kPutTicks);
    ASSERT_EQ(s.ports.lastError, 0);
    ASSERT_FALSE(s.ports.driver.PortTransmitReady(0));

    int waits = 0;
    s.ports.waitForLine = [&](int, int ms) {
        ++waits;
        // The third wait sends XON and pumps it in before the clock moves, so the line is free
        // when the put looks again.
        if (waits == 3 && c.during == LineDuringWait::kXonAfterThreeWaits) {
            s.line.Send(std::string(1, kXon));
            s.PumpUntilTaken();
        }
        s.clock.Advance(ms);
    };
    if (c.during == LineDuringWait::kAbortAfterThreeWaits) {
        // Turns true only from the third wait on, so the put has to ask again while it waits and
        // not just once at the start.
        s.ports.procedures[0].abortFunction = [&](int) { return waits >= 3; };
    }

    PortPutCharTimeout(s.ports, 0, 'Z', kPutTicks);
    EXPECT_EQ(s.ports.lastError, c.lastError);
    EXPECT_EQ(s.errorCalls, c.errorCalls);
    if (c.errorCalls > 0) {
        EXPECT_EQ(s.lastReported, c.lastError);
    }
    EXPECT_GE(s.clock.MonotonicMs(), c.minMs);
    EXPECT_LE(s.clock.MonotonicMs(), c.maxMs);

    // Let the line go and see what reaches it.
    s.ports.waitForLine = nullptr;
    // If the XON already came during the wait, this second one changes nothing; the other two
    // cases need it to let the sixteen bytes out.
    s.line.Send(std::string(1, kXon));
    s.PumpUntilTaken();
    s.ports.driver.portFlushOutput(0);
    const std::string expected = std::string(16, 'a') + (c.bytePut ? "Z" : "");
    EXPECT_EQ(s.line.Receive(1000, expected.size()), expected);
    EXPECT_EQ(s.line.Receive(50), "") << "and nothing after it";
}

INSTANTIATE_TEST_SUITE_P(
    Put, TimedPutTest,
    ::testing::Values(
        // 182 ticks are ten seconds of the PC timer: 9999.7 ms, waited in whole ticks.
        TimedPutCase{"LineStaysHeldTenSeconds", LineDuringWait::kStaysHeld, 12923, 1, false, 9999,
                     10100},
        TimedPutCase{"AbortFunctionGivesUp", LineDuringWait::kAbortAfterThreeWaits, 12926, 1, false,
                     1, 500},
        TimedPutCase{"LineFreesDuringTheWait", LineDuringWait::kXonAfterThreeWaits, 0, 0, true, 1,
                     500}),
    [](const ::testing::TestParamInfo<TimedPutCase>& info) {
        return std::string(info.param.name);
    });

TEST(TimedPutRoomTest, PutsAtOnceWithRoomAndWaitsForNothing) {
    SerialLine s;
    ASSERT_TRUE(s.Open());
    int waits = 0;
    s.ports.waitForLine = [&](int, int) { ++waits; };
    PortPutCharTimeout(s.ports, 0, 'k', kPutTicks);
    EXPECT_EQ(waits, 0);
    EXPECT_EQ(s.ports.lastError, 0);
    s.ports.driver.portFlushOutput(0);
    EXPECT_EQ(s.line.Receive(500, 1), "k");
}

struct MarkCase {
    const char* name;
    bool hardware;
    int fullMark, resumeMark, options;
    uint16_t error;
};
void PrintTo(const MarkCase& c, std::ostream* os) {
    *os << c.name;
}

class FlowMarksTest : public ::testing::TestWithParam<MarkCase> {};

// The full mark may equal the ring size but not pass it: kRing is taken, kRing + 1 gives 18901.
// Under a full mark of 512, resume marks of 9 and 513 are both refused, while 10 is taken under a
// full mark of kRing. Good marks with hardware options of 0 give 18904 instead.
TEST_P(FlowMarksTest, AreCheckedAgainstTheReceiveRing) {
    const MarkCase& c = GetParam();
    SerialLine s;
    ASSERT_TRUE(s.Open());
    if (c.hardware) {
        PortEnableHwFlow(s.ports, 0, c.fullMark, c.resumeMark, c.options);
    } else {
        PortEnableSwFlow(s.ports, 0, c.fullMark, c.resumeMark);
    }
    EXPECT_EQ(s.ports.lastError, c.error);
    EXPECT_EQ(s.errorCalls, c.error != 0 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Marks, FlowMarksTest,
    ::testing::Values(MarkCase{"SoftwareAsOpened", false, 1536, 512, 0, 0},
                      MarkCase{"SoftwareFullAtRingSize", false, kRing, 10, 0, 0},
                      MarkCase{"SoftwareFullBeyondRing", false, kRing + 1, 512, 0, 18901},
                      MarkCase{"SoftwareFullBelowTen", false, 9, 9, 0, 18901},
                      MarkCase{"SoftwareResumeAboveFull", false, 512, 513, 0, 18901},
                      MarkCase{"SoftwareResumeBelowTen", false, 512, 9, 0, 18901},
                      MarkCase{"HardwareAsOpened", true, 1843, 205, 2 + 8, 0},
                      MarkCase{"HardwareNoOption", true, 1843, 205, 0, 18904},
                      MarkCase{"HardwareBadMark", true, 4000, 205, 2 + 8, 18901}),
    [](const ::testing::TestParamInfo<MarkCase>& info) { return std::string(info.param.name); });

// A driver that only records what the common operations hand it.
struct RecordingDriver {
    SerialPorts ports;
    uint16_t clearedMask = 0;
    bool dtr = true, rts = true;
    RecordingDriver() {
        InstallStubDriver(ports);
        // These three entries are set after the stub has filled the table, since installing it
        // later would overwrite them. They capture this, so the object has to stay where it was
        // built.
        ports.driver.PortClearOptions = [this](int, uint16_t mask) { clearedMask = mask; };
        ports.driver.portGetModemLines = [this](int, bool& d, bool& r) {
            d = dtr;
            r = rts;
            return true;
        };
        ports.driver.PortSetModemLines = [this](int, bool d, bool r) {
            dtr = d;
            rts = r;
        };
    }
};

TEST(PortOptionsTest, ClearingNeverTouchesTheSecondControllerBit) {
    RecordingDriver r;
    PortClearOptions(r.ports, 0, 0xFFFF);
    // 0xFFFF without bit 0x1000 is 0xEFFF; a mask that lacks that bit reaches the driver
    // unchanged.
    EXPECT_EQ(r.clearedMask, 0xEFFF);
    PortClearOptions(r.ports, 0, kPortDropLinesOnClose);
    EXPECT_EQ(r.clearedMask, kPortDropLinesOnClose);
}

TEST(PortOptionsTest, SetDtrAndSetRtsKeepTheOtherLine) {
    RecordingDriver r;
    PortSetDtr(r.ports, 0, LineState::kOff);
    EXPECT_FALSE(r.dtr);
    EXPECT_TRUE(r.rts);
    PortSetRts(r.ports, 0, LineState::kOff);
    // Both lines are down by now, so raising DTR must read RTS back as down and write it that way.
    PortSetDtr(r.ports, 0, LineState::kOn);
    EXPECT_TRUE(r.dtr);
    EXPECT_FALSE(r.rts);
}

TEST(PortErrorTest, ReportGoesToTheErrorProcedureAndTheLastErrorWord) {
    SerialPorts ports;
    std::vector<uint16_t> seen;
    ports.procedures[3].errorProcedure = [&](int port, uint16_t code) {
        EXPECT_EQ(port, 3);
        seen.push_back(code);
    };
    ReportPortError(ports, 3, 12921);
    ReportPortError(ports, 2, 12922);  // no procedure for port 2
    EXPECT_EQ(seen, std::vector<uint16_t>{12921});
    // The second report replaces the first in the one word the ports share, even with no procedure
    // to call.
    EXPECT_EQ(ports.lastError, 12922);
}

// A timer started just before the daily wrap of the tick count, on the fake clock.
// A table without a clock is a fault of the program: the first wait says so (run-time error
// 204) instead of running on the system's clock behind a test's fake one.
TEST(PortClockTest, ATableWithoutAClockIsARunErrorAtTheFirstWait) {
    SerialPorts ports;
    InstallStubDriver(ports);
    ports.driver.PortTransmitReady = [](int) { return false; };  // a line that takes nothing
    ports.driver.portFlushOutput = [](int) {};
    try {
        PortPutCharTimeout(ports, 0, 'x', 0);
        ADD_FAILURE() << "the put waited without a clock";
    } catch (const RunError& e) {
        EXPECT_EQ(e.number, 204);
    }
    FakeClock clock{LocalDateTime{}};
    ports.clock = &clock;
    PortPutCharTimeout(ports, 0, 'x', 0);
    EXPECT_EQ(ports.lastError, kPortErrorReported + kPortTimeout) << "with one it times out";
}

// A timer started just before the daily wrap of the tick count, on the fake clock.
TEST(TickTimerClockTest, ExpiresAtTheRightTimeAfterMidnight) {
    FakeClock clock{LocalDateTime{}};
    // Move the count to five ticks before it wraps.
    clock.Advance(TicksToMs(kTicksPerDay - 5));
    const uint32_t start = TickCount(clock);
    // The wait below is counted from this tick, so the test stops here if the conversion to
    // milliseconds lands on another one.
    ASSERT_EQ(start, kTicksPerDay - 5);

    TickTimer timer;
    StartTicks(timer, 10, clock);
    bool wrapped = false;
    // Steps of 1 ms are finer than a tick of about 55 ms, so the loop stops on the first count
    // past the end. Eleven ticks take about 600 ms; the bound of 2000 matters only if the timer
    // does not expire.
    for (int ms = 0; ms < 2000 && !TicksExpired(timer, clock); ++ms) {
        clock.Advance(1);
        if (TickCount(clock) < start) wrapped = true;
    }
    ASSERT_TRUE(TicksExpired(timer, clock));
    EXPECT_TRUE(wrapped);
    // Expired on the first count past the end: the eleventh tick, six after the wrap.
    EXPECT_EQ(TickCount(clock), 6u);
}

TEST(TickTimerClockTest, TheCountComesFromTheMonotonicClock) {
    FakeClock clock{LocalDateTime{}};
    EXPECT_EQ(TickCount(clock), 0u);
    clock.Advance(10000);
    EXPECT_EQ(TickCount(clock), 182u);       // 18.2 ticks a second
    clock.Advance(TicksToMs(kTicksPerDay));  // a day of ticks later the count has come round
    EXPECT_EQ(TickCount(clock), 182u);
}

}  // namespace
}  // namespace ballotix
