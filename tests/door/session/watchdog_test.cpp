#include <fcntl.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <string>

#include "base/process_signals.h"
#include "base/stopwatch.h"
#include "door/session/log.h"
#include "door/session/watchdog.h"
#include "door/startup.h"
#include "term/caller_io.h"
#include "term/local_console.h"
#include "term/prompts.h"
#include "tests/door/session/session_test_util.h"
#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

using test::Lines;
using test::SessionHarness;

constexpr int64_t kMinute = 60000;

// A session as start-up leaves it, without the start-up itself: the watchdog hooked into the
// key wait and the session's minutes counted from now.
enum class SessionPlace { kLocal, kRemote };

void StartSession(SessionHarness& h, SessionPlace place, int16_t timeLimit) {
    if (place == SessionPlace::kLocal) {
        h.ctx.term.LocalMode = true;
        h.ctx.caller.name = "BOB";
        h.ctx.caller.timeLimit = timeLimit;
    } else {
        h.ConnectCaller("BOB", 10, timeLimit);
    }
    h.ctx.config.bbsName = "Test Board";
    InstallSessionHooks(h.ctx);
    StartStopwatch(h.ctx.term.stopwatch, h.clock, 1);
}

// Waits for keys until the watchdog ends the session; gives the keys that were taken.
std::string KeysUntilEnd(SessionHarness& h, int& exitCode) {
    std::string taken;
    exitCode = h.Call([&] {
        for (;;) taken += static_cast<char>(PromptKey(CallerIoOf(h.ctx.term), ""));
    });
    return taken;
}

struct TimeLimitCase {
    const char* name;
    LocalDateTime start;
    int16_t timeLimit;
    const char* endTime;
    const char* keysTaken;
};
void PrintTo(const TimeLimitCase& c, std::ostream* os) {
    *os << c.name;
}

class TimeLimitTest : public ::testing::TestWithParam<TimeLimitCase> {};

TEST_P(TimeLimitTest, EndsWhenTwoMinutesAreLeft) {
    const TimeLimitCase& c = GetParam();
    SessionHarness h;
    h.clock = FakeClock(c.start);
    StartSession(h, SessionPlace::kLocal, c.timeLimit);
    // Keys at 4:00 and 7:59: the caller is never idle for five minutes.
    h.script.Pause(4 * kMinute);
    h.script.Type("a");
    h.script.Pause(4 * kMinute - 1000);
    h.script.Type("b");
    int code = -1;
    EXPECT_EQ(KeysUntilEnd(h, code), c.keysTaken);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(h.dir.Read("BALLOTIX.LOG"),
              Lines({std::string("User Time Limit Expired at ") + c.endTime,
                     std::string("User exiting Ballotix at ") + c.endTime, LogRule()}));
    EXPECT_NE(h.ScreenHistory().find(" ** Your time limit has expired **"), std::string::npos);
    EXPECT_EQ(h.ctx.term.bellCount, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, TimeLimitTest,
    ::testing::Values(
        // Ten minutes end when eight have passed.
        TimeLimitCase{"TenMinutes", {1994, 1, 5, 13, 7, 0, 0}, 10, "01:15 pm", "ab"},
        // Across midnight the minutes keep counting.
        TimeLimitCase{"AcrossMidnight", {1994, 1, 5, 23, 58, 0, 0}, 10, "12:06 am", "ab"},
        // Two minutes or less end the session at the first key wait.
        TimeLimitCase{"TwoMinutes", {1994, 1, 5, 13, 7, 0, 0}, 2, "01:07 pm", ""},
        TimeLimitCase{"NoTimeAtAll", {1994, 1, 5, 13, 7, 0, 0}, 0, "01:07 pm", ""}),
    [](const ::testing::TestParamInfo<TimeLimitCase>& info) {
        return std::string(info.param.name);
    });

TEST(Watchdog, MinutesLeftAreKeptForThePrompt) {
    SessionHarness h;
    StartSession(h, SessionPlace::kLocal, 30);
    h.script.Pause(3 * kMinute + 30000);
    h.script.Type("a");
    EXPECT_EQ(h.Call([&] { PromptKey({h.ctx.term, 1}, ""); }), 0);
    EXPECT_EQ(h.ctx.minutesLeft, 27);
}

struct IdleCase {
    const char* name;
    int64_t keyAfterMs;  // a key this long into the wait; 0: none
    const char* endTime;
    const char* exitTime;  // a second later, after the goodbye's pause
    const char* keysTaken;
};
void PrintTo(const IdleCase& c, std::ostream* os) {
    *os << c.name;
}

class IdleTest : public ::testing::TestWithParam<IdleCase> {};

TEST_P(IdleTest, FiveMinutesWithoutAKeyEndTheSession) {
    const IdleCase& c = GetParam();
    SessionHarness h;
    StartSession(h, SessionPlace::kLocal, 100);
    if (c.keyAfterMs > 0) {
        h.script.Pause(c.keyAfterMs);
        h.script.Type("a");
    }
    int code = -1;
    EXPECT_EQ(KeysUntilEnd(h, code), c.keysTaken);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(h.dir.Read("BALLOTIX.LOG"),
              Lines({std::string("User Input Time Out at ") + c.endTime,
                     std::string("User exiting Ballotix at ") + c.exitTime, LogRule()}));
    EXPECT_NE(h.ScreenHistory().find("No Response in 5 Minutes..."), std::string::npos);
    EXPECT_EQ(h.ctx.term.bellCount, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Idle, IdleTest,
    ::testing::Values(IdleCase{"NoKey", 0, "01:12 pm", "01:12 pm", ""},
                      // The key at 4:59 starts a new five minutes.
                      IdleCase{"KeyAt459", 5 * kMinute - 1000, "01:16 pm", "01:17 pm", "a"}),
    [](const ::testing::TestParamInfo<IdleCase>& info) { return std::string(info.param.name); });

TEST(Watchdog, CarrierLossEndsWithoutGoodbye) {
    SessionHarness h;
    StartSession(h, SessionPlace::kRemote, 60);
    h.port.carrier = false;
    int code = -1;
    EXPECT_EQ(KeysUntilEnd(h, code), "");
    EXPECT_EQ(code, 0);
    // Only the hang-up commands reach the line; the rest is the SysOp's.
    EXPECT_EQ(h.port.sent, "\r\n\r\nATH1\r\nATH1\r\n");
    EXPECT_EQ(h.dir.Read("BALLOTIX.LOG"), "Ballotix: Carrier Lost at 01:07 pm\r\n");
    const std::string screen = h.ScreenText();
    EXPECT_NE(screen.find("Lost carrier, exiting Ballotix...\n\nTaking modem off-hook..."),
              std::string::npos);
    EXPECT_FALSE(h.ctx.term.LocalDisplay);
    EXPECT_EQ(h.ctx.term.bellCount, 1);
    // The exit procedure closed the port and left the line up for the BBS.
    EXPECT_FALSE(h.port.open);
    EXPECT_FALSE(h.port.dropLinesOnClose);
}

// The SysOp's window closed under a local session: the keyboard reads end of file, and the
// session ends at its next key wait instead of waiting out the inactivity limit.
TEST(Watchdog, LocalSessionEndsWhenItsTerminalGoesAway) {
    SessionHarness h;
    StartSession(h, SessionPlace::kLocal, 60);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    LocalConsole& console = h.ctx.term.console;
    console.fd = fds[0];
    console.rawMode = true;
    close(fds[1]);
    PumpLocalKeys(console, h.ctx.term.localKeys, 0);
    ASSERT_TRUE(LocalConsoleLost(console));
    h.script.Pause(kMinute);
    h.script.Type("a");
    int code = -1;
    EXPECT_EQ(KeysUntilEnd(h, code), "");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(h.dir.Read("BALLOTIX.LOG"),
              Lines({"Ballotix: Local terminal closed at 01:07 pm", LogRule()}));
}

TEST(Watchdog, LocalModeNeverTestsCarrier) {
    SessionHarness h;
    StartSession(h, SessionPlace::kLocal, 60);
    h.port.carrier = false;
    h.script.Pause(2 * kMinute);
    h.script.Type("a");
    uint8_t key = 0;
    EXPECT_EQ(h.Call([&] { key = PromptKey({h.ctx.term, 1}, ""); }), 0);
    EXPECT_EQ(key, 'a');
    EXPECT_FALSE(h.dir.Exists("BALLOTIX.LOG"));
}

struct SignalCase {
    const char* name;
    int signal;
    SessionPlace place;
    const char* logLine;
    bool closingRule;  // the entry is followed by the rule that closes a session
};
void PrintTo(const SignalCase& c, std::ostream* os) {
    *os << c.name;
}

class SignalTest : public ::testing::TestWithParam<SignalCase> {
  protected:
    void SetUp() override { InstallSignalFlags(); }
    void TearDown() override { ClearSignalFlags(); }
};

TEST_P(SignalTest, EndsAtTheNextKeyWait) {
    const SignalCase& c = GetParam();
    SessionHarness h;
    StartSession(h, c.place, 60);
    h.script.Type("a");
    ASSERT_EQ(raise(c.signal), 0);
    uint8_t key = 0;
    EXPECT_EQ(h.Call([&] { key = PromptKey({h.ctx.term, 1}, ""); }), 0);
    EXPECT_EQ(h.dir.Read("BALLOTIX.LOG"),
              c.closingRule ? Lines({c.logLine, LogRule()}) : Lines({c.logLine}));
    EXPECT_EQ(key, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, SignalTest,
    ::testing::Values(SignalCase{"TermLocal", SIGTERM, SessionPlace::kLocal,
                                 "Ballotix: Terminated at 01:07 pm", true},
                      SignalCase{"TermRemote", SIGTERM, SessionPlace::kRemote,
                                 "Ballotix: Terminated at 01:07 pm", true},
                      SignalCase{"HangupRemote", SIGHUP, SessionPlace::kRemote,
                                 "Ballotix: Carrier Lost at 01:07 pm", false},
                      // In a local session the hang-up is the SysOp's terminal closing.
                      SignalCase{"HangupLocal", SIGHUP, SessionPlace::kLocal,
                                 "Ballotix: Local terminal closed at 01:07 pm", true}),
    [](const ::testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ballotix

namespace ballotix {
namespace {

// How long an idle key wait may sleep: until the time limit, the inactivity limit or, when a
// console shows the status clock, its next minute, whichever is first. The harness clock
// starts at 13:07:00.00.
struct DueCase {
    const char* name;
    bool console;  // a local console shows the status bar
    int16_t timeLimit;
    int64_t sessionStartedAgoMs;  // before now
    int64_t idleStartedAgoMs;
    int64_t advanceMs;  // clock moved on after both were started
    int64_t expected;
};
void PrintTo(const DueCase& c, std::ostream* os) {
    *os << c.name;
}

class WatchdogDueTest : public ::testing::TestWithParam<DueCase> {};

TEST_P(WatchdogDueTest, NextDeadline) {
    const DueCase& c = GetParam();
    test::SessionHarness h;
    h.clock.Advance(10 * kMinute);
    h.ctx.caller.timeLimit = c.timeLimit;
    h.ctx.term.stopwatch.startMs[1] = h.clock.MonotonicMs() - c.sessionStartedAgoMs;
    h.ctx.term.stopwatch.startMs[10] = h.clock.MonotonicMs() - c.idleStartedAgoMs;
    h.clock.Advance(c.advanceMs);
    // Any descriptor makes the console count as there; nothing is drawn on it here.
    const int fd = c.console ? open("/dev/null", O_WRONLY | O_CLOEXEC) : -1;
    h.ctx.term.console.fd = fd;
    EXPECT_EQ(WatchdogMsUntilDue(h.ctx.term, h.ctx.caller), c.expected);
    h.ctx.term.console.fd = -1;
    if (fd >= 0) close(fd);
}

INSTANTIATE_TEST_SUITE_P(
    Deadlines, WatchdogDueTest,
    ::testing::Values(
        // Plenty of time and a fresh wait: the status clock's next minute comes first.
        DueCase{"ClockMinute", true, 60, 0, 0, 250, kMinute - 250},
        DueCase{"OnTheMinute", true, 60, 0, 0, kMinute, kMinute},
        // Without a console nobody sees the clock: the inactivity limit is next.
        DueCase{"HeadlessInactivity", false, 60, 0, 0, 250, 5 * kMinute - 250},
        // Ten minutes, 7:59.7 gone: 300 ms until only two are left.
        DueCase{"TimeLimit", false, 10, 8 * kMinute - 300, 0, 0, 300},
        DueCase{"TimeLimitBeforeTheMinute", true, 10, 8 * kMinute - 300, 0, 0, 300},
        // Four minutes 59.8 seconds without a key.
        DueCase{"Inactivity", false, 60, 0, 5 * kMinute - 200, 0, 200},
        // Already due (a limit of two minutes or less): at once.
        DueCase{"AlreadyDue", true, 2, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<DueCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ballotix
