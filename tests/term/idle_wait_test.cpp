// The default key wait sleeps in poll() until input, a hang-up or the door's next deadline,
// with no cap of its own: so what wakes it must never be missed. The tests read how long the
// sleep would last instead of waiting it out: while one looks, the wait's ppoll() is the one
// below, which records its time-out and returns at once.
// Without the C library's inline ppoll of a fortified build, so the one below is the only one.
#undef _FORTIFY_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <functional>

#include "base/clock.h"
#include "base/process_signals.h"
#include "term/local_console.h"
#include "term/terminal.h"

namespace ballotix {
namespace {

struct SleepLook {
    bool active = false;
    int calls = 0;
    int64_t timeoutMs = -2;  // -1: no time-out at all
};
SleepLook gLook;

}  // namespace
}  // namespace ballotix

namespace ballotix {
namespace {

// True when the look took the call: its time-out is recorded and the call returns at once.
bool LookedAt(const timespec* timeout) {
    SleepLook& look = gLook;
    if (!look.active) return false;
    ++look.calls;
    look.timeoutMs = timeout == nullptr ? -1 : timeout->tv_sec * 1000 + timeout->tv_nsec / 1000000;
    return true;
}

}  // namespace
}  // namespace ballotix

extern "C" int ppoll(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask) {
    using Ppoll = int (*)(pollfd*, nfds_t, const timespec*, const sigset_t*);
    if (ballotix::LookedAt(timeout)) return 0;
    static const auto real = reinterpret_cast<Ppoll>(dlsym(RTLD_NEXT, "ppoll"));
    return real(fds, count, timeout, mask);
}

// What a fortified build (_FORTIFY_SOURCE) calls in ppoll's place.
extern "C" int __ppoll_chk(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask,
                           size_t fdsLength) {
    using PpollChk = int (*)(pollfd*, nfds_t, const timespec*, const sigset_t*, size_t);
    if (ballotix::LookedAt(timeout)) return 0;
    static const auto real = reinterpret_cast<PpollChk>(dlsym(RTLD_NEXT, "__ppoll_chk"));
    return real(fds, count, timeout, mask, fdsLength);
}

namespace ballotix {
namespace {

// How long one key wait would sleep, in ms (-1: without end); nothing is waited out.
int64_t SleepOfOneWait(Terminal& t) {
    gLook = SleepLook{.active = true};
    PollForInput(t, kWaitUntilDue);
    const SleepLook seen = gLook;
    gLook = SleepLook{};
    EXPECT_EQ(seen.calls, 1);
    return seen.timeoutMs;
}

// A line whose driver is a fake: the descriptor it offers is a pipe nobody writes, so only
// what the fake reports can end the wait before the deadline a minute away. Returns how long
// the wait would sleep.
int64_t WaitOnFakeLine(const std::function<void(PortDriver&, int quietFd)>& fake) {
    SystemClock clock;
    Terminal t;
    InitTerminal(t, clock);
    int quiet[2];
    EXPECT_EQ(pipe2(quiet, O_CLOEXEC), 0);
    PortDriver& d = t.ports.driver;
    d.portOutputWaitFd = [](int) { return -1; };
    fake(d, quiet[0]);
    t.channelOpen[1] = true;
    t.hooks.msUntilDeadline = [] { return int64_t{60000}; };
    const int64_t waited = SleepOfOneWait(t);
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
    EXPECT_EQ(waited, 0);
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
    EXPECT_EQ(waited, 0);
}

// The fake line with nothing to report sleeps until the deadline: what the tests above see
// is the wake-up's doing.
TEST(IdleWaitTest, AQuietLineSleepsUntilTheDeadline) {
    const int64_t waited = WaitOnFakeLine([](PortDriver& d, int quietFd) {
        d.portFlushOutput = [](int) {};
        d.PortCharReady = [](int) { return false; };
        d.PortCarrier = [](int) { return true; };
        d.portPollFd = [quietFd](int) { return quietFd; };
    });
    EXPECT_EQ(waited, 60000);
}

// SIGTERM that came just before the sleep (its flag is up, its interruption is spent) ends
// the wait at once: the watchdog ends the door the orderly way without waiting a minute.
TEST(IdleWaitTest, ATerminationJustBeforeTheSleepEndsItAtOnce) {
    SystemClock clock;
    Terminal t;
    InitTerminal(t, clock);
    t.hooks.msUntilDeadline = [] { return int64_t{60000}; };
    InstallSignalFlags();
    ClearSignalFlags();
    raise(SIGTERM);
    ASSERT_TRUE(TerminationRequested());
    const int64_t waited = SleepOfOneWait(t);
    ClearSignalFlags();
    EXPECT_EQ(waited, 0);
}

}  // namespace
}  // namespace ballotix
