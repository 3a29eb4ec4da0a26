// The default key wait sleeps in poll() until input, a hang-up or the door's next deadline,
// with no cap of its own: so what wakes it must never be missed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>

#include "base/clock.h"
#include "term/local_console.h"
#include "term/terminal.h"

namespace ballotix {
namespace {

// A line whose driver is a fake: the descriptor it offers is a pipe nobody writes, so only
// what the fake reports can end the wait before the deadline a minute away (which a failing
// test then takes to end). Returns how long one wait took.
std::chrono::steady_clock::duration WaitOnFakeLine(
    const std::function<void(PortDriver&, int quietFd)>& fake) {
    SystemClock clock;
    Terminal t;
    InitTerminal(t, clock);
    int quiet[2];
    EXPECT_EQ(pipe2(quiet, O_CLOEXEC), 0);
    PortDriver& d = t.ports.driver;
    d.portOutputWaitFd = [](int) { return -1; };
    fake(d, quiet[0]);
    t.channelOpen[1] = true;
    t.msUntilDeadline = [] { return int64_t{60000}; };
    const auto start = std::chrono::steady_clock::now();
    PollForInput(t, kWaitUntilDue);
    const auto waited = std::chrono::steady_clock::now() - start;
    t.channelOpen[1] = false;
    close(quiet[0]);
    close(quiet[1]);
    return waited;
}

// A key that the flush before the sleep moved from the line into the driver's ring leaves
// the descriptor with nothing to show: the wait must end at once.
TEST(IdleWaitTest, AKeyPumpedByTheFlushEndsTheWaitAtOnce) {
    bool inRing = false;
    const auto waited = WaitOnFakeLine([&](PortDriver& d, int quietFd) {
        d.portFlushOutput = [&](int) { inRing = true; };
        d.PortCharReady = [&](int) { return inRing; };
        d.PortCarrier = [](int) { return true; };
        d.portPollFd = [quietFd](int) { return quietFd; };
    });
    EXPECT_LT(waited, std::chrono::seconds(30));
}

// The look for a key may itself read the caller's hang-up (end of file), after which the
// driver no longer offers its descriptor: the wait must end at once for the watchdog, not
// sleep until the deadline with nothing left to wake it.
TEST(IdleWaitTest, AHangUpReadByTheLookForAKeyEndsTheWaitAtOnce) {
    bool hungUp = false;
    const auto waited = WaitOnFakeLine([&](PortDriver& d, int quietFd) {
        d.portFlushOutput = [](int) {};
        d.PortCharReady = [&](int) {
            hungUp = true;  // the read found the end of the connection
            return false;
        };
        d.PortCarrier = [&](int) { return !hungUp; };
        d.portPollFd = [&hungUp, quietFd](int) { return hungUp ? -1 : quietFd; };
    });
    EXPECT_LT(waited, std::chrono::seconds(30));
}

// SIGTERM that came just before the sleep (its flag is up, its interruption is spent) ends
// the wait at once: the watchdog ends the door the orderly way without waiting a minute.
TEST(IdleWaitTest, ATerminationJustBeforeTheSleepEndsItAtOnce) {
    SystemClock clock;
    Terminal t;
    InitTerminal(t, clock);
    t.msUntilDeadline = [] { return int64_t{60000}; };
    InstallSignalFlags();
    ClearSignalFlags();
    raise(SIGTERM);
    ASSERT_TRUE(TerminationRequested());
    const auto start = std::chrono::steady_clock::now();
    PollForInput(t, kWaitUntilDue);
    const auto waited = std::chrono::steady_clock::now() - start;
    ClearSignalFlags();
    EXPECT_LT(waited, std::chrono::seconds(30));
}

}  // namespace
}  // namespace ballotix
