// The port driver table and the operations above it that work with either driver.
#include "serial/port_driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "serial/tick_timer.h"
#include "term/output.h"
#include "tests/harness/terminal_harness.h"

namespace ballotix {
namespace {

using test::TerminalHarness;

// Checks calls that sit above the driver table, the tick timer and the table's stub entries.
// PortTest sends through the harness's port, whose ring size and blocked state the tests set by
// hand to make a timed put wait, fail or succeed. The tick timer is checked on plain counts passed
// in, with no clock.
class PortTest : public ::testing::Test {
  protected:
    TerminalHarness h;
    Terminal& t = h.term;
};

TEST_F(PortTest, TimedPutDropsTheByteWhenTheLineStaysFull) {
    // Four bytes fill the ring of four before the line is blocked, so the fifth finds no room and
    // its one-tick wait runs out.
    h.port.txRingSize = 4;
    SendText(t, 1, "abcd");
    h.port.lineBlocked = true;
    PortPutCharTimeout(t.ports, 0, 'e', 1);
    EXPECT_EQ(h.port.sent, "abcd");
    EXPECT_EQ(t.ports.lastError, 12923);
    EXPECT_EQ(h.port.lastErrorReported, 12923);

    h.port.lineBlocked = false;
    PortPutCharTimeout(t.ports, 0, 'f', 1);
    EXPECT_EQ(h.port.sent, "abcdf");
    // The test does not reset lastError between the two puts, so the 0 shows that a put that
    // succeeds clears the code left by an earlier failure.
    EXPECT_EQ(t.ports.lastError, 0);
}

TEST_F(PortTest, TimedPutTakesTheByteOnceTheLineFreesDuringTheWait) {
    h.port.txRingSize = 4;
    SendText(t, 1, "abcd");
    h.port.lineBlocked = true;
    int flushes = 0;
    // The wrapper below needs this copy of the original entry; calling through the table from
    // inside it would call the wrapper itself without end.
    auto flush = t.ports.driver.portFlushOutput;
    t.ports.driver.portFlushOutput = [&](int port) {
        if (++flushes == 3) h.port.lineBlocked = false;
        flush(port);
    };
    // Far longer than the test runs: the byte goes as soon as there is room.
    PortPutCharTimeout(t.ports, 0, 'e', 182 * 60);
    EXPECT_EQ(h.port.sent, "abcde");
    EXPECT_EQ(t.ports.lastError, 0);
    EXPECT_EQ(h.port.lastErrorReported, 0);
    EXPECT_GE(flushes, 3);
}

TEST(TickTimerTest, ExpiresOnceTheCountPassesItsEndAcrossTheDailyWrap) {
    struct Case {
        const char* what;
        uint32_t start, ticks, now;
        bool expired;
    };
    const uint32_t late = kTicksPerDay - 5;  // five ticks before the count wraps
    // With the start five ticks before the wrap and a length of ten, the end lies at count 5 of
    // the next day, so 5 is still running and 6 has expired. In the last two cases 100 +
    // 0xFFFFFFFF would wrap to 99 in 32 bits and make 101 look expired; the length is held to a
    // day instead.
    const std::vector<Case> cases = {
        {"at the end", 100, 10, 110, false},
        {"past the end", 100, 10, 111, true},
        {"no ticks: the next tick", 100, 0, 101, true},
        {"before the wrap", late, 10, kTicksPerDay - 1, false},
        {"just after the wrap", late, 10, 0, false},
        {"at the end after the wrap", late, 10, 5, false},
        {"past the end after the wrap", late, 10, 6, true},
        {"a day at most, not a wrapped sum", 100, 0xFFFFFFFF, 101, false},
        {"a day at most, the day before", 100, 0xFFFFFFFF, 99, false},
    };
    for (const Case& c : cases) {
        TickTimer timer;
        StartTicks(timer, c.ticks, c.start);
        EXPECT_EQ(TicksExpired(timer, c.now), c.expired) << c.what;
    }
}

TEST(StubDriverTest, EveryEntryRecordsNoDriver) {
    SerialPorts ports;
    InstallStubDriver(ports);
    PortDriver& d = ports.driver;
    bool dtr = true, rts = true;
    PortSavedState state;
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"open", [&] { EXPECT_FALSE(d.PortOpen(0, 2048, 2048)); }},
        {"close", [&] { d.PortClose(0); }},
        {"lines", [&] { EXPECT_FALSE(d.portGetModemLines(0, dtr, rts)); }},
        {"set lines", [&] { d.PortSetModemLines(0, true, true); }},
        {"get", [&] { d.PortGetChar(0); }},
        {"put", [&] { d.PortPutChar(0, 'x'); }},
        {"ready", [&] { EXPECT_FALSE(d.PortCharReady(0)); }},
        {"tx ready", [&] { EXPECT_FALSE(d.PortTransmitReady(0)); }},
        {"carrier", [&] { EXPECT_FALSE(d.PortCarrier(0)); }},
        {"flush in", [&] { d.PortFlushInput(0); }},
        {"flush out", [&] { d.portFlushOutput(0); }},
        {"poll fd", [&] { EXPECT_EQ(d.portPollFd(0), -1); }},
        {"options", [&] { d.PortClearOptions(0, 0x20); }},
        {"sw flow", [&] { d.PortEnableSwFlow(0, 1536, 512); }},
        {"hw flow", [&] { d.PortEnableHwFlow(0, 1843, 205, 10); }},
        {"save", [&] { d.PortSaveState(0, state); }},
        {"restore", [&] { d.PortRestoreState(0, state); }},
        {"activate", [&] { d.PortActivate(0, true); }},
        {"deactivate", [&] { d.PortDeactivate(0, true); }},
        {"error", [&] { d.PortError(0, 12923); }},
        {"resources", [&] { d.PortSetResources(0, 0x3F8, 4, 12); }},
    };
    for (const auto& [name, call] : calls) {
        // Cleared before each call, or the code left by one entry would let the next one pass
        // without recording anything.
        ports.lastError = 0;
        call();
        EXPECT_EQ(ports.lastError, kPortNoDriver) << name;
    }
}

TEST_F(PortTest, SetDtrAndSetRtsKeepTheOtherLine) {
    PortSetDtr(t.ports, 0, LineState::kOff);
    EXPECT_FALSE(h.port.dtr);
    EXPECT_TRUE(h.port.rts);
    PortSetRts(t.ports, 0, LineState::kOff);
    // DTR is raised while RTS is down, so a set that wrote both lines up would show here.
    PortSetDtr(t.ports, 0, LineState::kOn);
    EXPECT_TRUE(h.port.dtr);
    EXPECT_FALSE(h.port.rts);
}

}  // namespace
}  // namespace ballotix
