// The harness itself: other tests rely on its script timing, its idle stop and its pty runner.
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <optional>
#include <string>

#include "base/halt.h"
#include "term/prompts.h"
#include "tests/harness/pty_runner.h"
#include "tests/harness/session_harness.h"
#include "tests/harness/terminal_harness.h"

namespace ballotix::test {
namespace {

// The exit code a halt carries, or nothing when the call returned.
template <typename F>
std::optional<int> HaltCode(F&& call) {
    // Only ProgramHalt is turned into a result; another exception passes through to the test.
    try {
        call();
    } catch (const ProgramHalt& halt) {
        return halt.code;
    }
    return std::nullopt;
}

TEST(KeyScriptTest, PausesRunTheClockInWaitSizedSlicesBeforeTheKey) {
    TerminalHarness h;
    std::vector<int64_t> seen;  // the clock at every pass of the wait loop
    h.term.hooks.KeyWaitHook = [&](int16_t) { seen.push_back(h.clock.MonotonicMs()); };
    h.script.Pause(250);
    h.script.Type("a");
    h.script.Type("b");
    EXPECT_EQ(PromptKey({h.term, 1}, ""), 'a');
    // A wait asks for up to a second; the pause ends the first one early.
    EXPECT_EQ(seen, (std::vector<int64_t>{0, 250}));
    EXPECT_EQ(PromptKey({h.term, 1}, ""), 'b');
    EXPECT_EQ(h.clock.MonotonicMs(), 250) << "a key without a pause comes at once";
}

TEST(KeyScriptTest, AnUnansweredWaitHaltsOnceTheIdleLimitIsReached) {
    TerminalHarness h;
    h.script.Pause(1000);  // a trailing pause runs first
    EXPECT_EQ(HaltCode([&] { PromptKey({h.term, 1}, "Hello"); }), kScriptExhausted);
    EXPECT_EQ(h.clock.MonotonicMs(), 1000 + int64_t{kIdleWaitLimit} * 1000);
    EXPECT_EQ(h.TakeSent(), "Hello ");
}

TEST(KeyScriptTest, TypeGoesToTheSideTheScriptSays) {
    TerminalHarness h;
    h.script.typeLocally = true;
    h.script.Type("l");
    h.script.typeLocally = false;
    h.script.Type("r");
    h.term.LocalMode = true;
    EXPECT_EQ(PromptKey({h.term, 1}, ""), 'l');
    h.term.LocalMode = false;
    EXPECT_EQ(PromptKey({h.term, 1}, ""), 'r');
}

TEST(VisibleTest, ShowsControlBytesReadably) {
    // CR LF together shows as \r\n, while the lone CR before the bell shows as \x0D. The backslash
    // is doubled so that it cannot be taken for an escape.
    EXPECT_EQ(Visible("\x1b[0m\r\nA\r\x07\xC9\\"), "\\e[0m\\r\\nA\\x0D\\x07\\xC9\\\\");
}

// --- The pty runner

class PtyRunnerTest : public ::testing::Test {
  protected:
    // Declared before run and so destroyed after it: the child is gone before its working
    // directory is.
    ScratchDir dir;
    PtyRunner run;
    // Only an upper bound: the waits return as soon as their condition holds.
    static constexpr int kTimeoutMs = 10000;

    bool StartShell(const std::string& script) {
        return run.Start("/bin/sh", {"-c", script}, dir.path());
    }
};

TEST_F(PtyRunnerTest, ThePtyIsTheControllingTerminalAndKeysArrive) {
    // Writing to /dev/tty works only with a controlling terminal, which a plain tty on descriptors
    // 0 and 1 would not prove.
    ASSERT_TRUE(StartShell(
        "[ -t 0 ] && [ -t 1 ] && echo on-a-tty; echo \"$TERM $LANG\" > /dev/tty; pwd > WHERE;"
        " stty -echo; read line; echo \"got:$line\"; exit 3"));
    EXPECT_TRUE(run.WaitForScreen("on-a-tty", kTimeoutMs)) << run.Output();
    EXPECT_TRUE(run.WaitForScreen("xterm C.UTF-8", kTimeoutMs)) << run.Output();
    // The terminal's input translation turns the CR into the line end that read waits for.
    run.Write("hello\r");
    EXPECT_TRUE(run.WaitForOutput("got:hello", kTimeoutMs)) << run.Output();
    EXPECT_EQ(run.WaitExit(kTimeoutMs), 3);
    EXPECT_FALSE(run.Running());
    EXPECT_NE(dir.Read("WHERE").find(dir.path()), std::string::npos);
}

TEST_F(PtyRunnerTest, EnvironmentCanBeOverridden) {
    run.env = {{"LANG", "C"}, {"BALLOTIX_PROBE", "x y"}};
    ASSERT_TRUE(StartShell("echo \"[$LANG|$BALLOTIX_PROBE|$TERM]\""));
    EXPECT_EQ(run.WaitExit(kTimeoutMs), 0);
    // LANG shows the override, TERM the default that stays when env does not name it.
    EXPECT_NE(run.Output().find("[C|x y|xterm]"), std::string::npos) << run.Output();
}

TEST_F(PtyRunnerTest, ScreenFollowsCursorMovesClearsAndGlyphs) {
    // A and B go to columns 10 and 11 of row 5, then x overwrites the B. The octal bytes are one
    // UTF-8 glyph in the last cell; its wrap stays pending, so the CR LF scrolls just once and
    // rows 5 and 25 become 4 and 24.
    ASSERT_TRUE(
        StartShell("printf 'junk\\033[2J\\033[5;10H\\033[1;31mAB\\033[0m\\033[5;11Hx'"
                   "'\\033[25;80H\\342\\226\\222\\r\\nlast'"));
    EXPECT_EQ(run.WaitExit(kTimeoutMs), 0);
    const PtyScreen& s = run.Screen();
    // The last row scrolled up once when the line end came at the bottom.
    EXPECT_EQ(PtyScreenRow(s, 4), "         Ax");
    EXPECT_EQ(PtyScreenRow(s, 24), std::string(79, ' ') + "\u2592");
    EXPECT_EQ(PtyScreenRow(s, 25), "last");
    EXPECT_EQ(PtyScreenText(s).find("junk"), std::string::npos);
}

TEST_F(PtyRunnerTest, ExitBySignalAndMissingProgram) {
    ASSERT_TRUE(StartShell("kill -TERM $$; sleep 5"));
    EXPECT_EQ(run.WaitExit(kTimeoutMs), 128 + SIGTERM);

    PtyRunner missing;
    // Start succeeds because the fork did; the missing program shows only in the child's exit
    // code.
    ASSERT_TRUE(missing.Start(dir.path() + "/NO-SUCH-PROGRAM", {}, dir.path()));
    EXPECT_EQ(missing.WaitExit(kTimeoutMs), 127);
}

TEST_F(PtyRunnerTest, AProgramStillRunningIsKilledWithTheRunner) {
    pid_t pid = -1;
    {
        PtyRunner sleeper;
        ASSERT_TRUE(sleeper.Start("/bin/sleep", {"60"}, dir.path()));
        EXPECT_TRUE(sleeper.Running());
        EXPECT_EQ(sleeper.WaitExit(50), -1);
        pid = sleeper.pid();
    }
    // Signal 0 only asks whether the process exists. A zombie would still exist, so ESRCH shows
    // that the destructor reaped the child as well as killing it.
    EXPECT_EQ(kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

}  // namespace
}  // namespace ballotix::test
