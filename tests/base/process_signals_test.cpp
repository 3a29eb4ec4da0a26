// The process's restore list: every terminal registered with it is put back at a fatal
// signal or at exit, the signal still takes the effect it had before, and a terminal its
// owner has put back itself is left alone.
#include "base/process_signals.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "tests/harness/pty_line.h"

namespace ballotix {
namespace {

using test::PtyLine;

// Static, as a record on the list must be: the handlers read it at any moment.
TerminalRestore gFirst;
TerminalRestore gSecond;

void WriteMark(int fd, int arg) {
    const char text[] = {'<', static_cast<char>('0' + arg), '>'};
    ssize_t ignored = write(fd, text, sizeof text);
    (void)ignored;
}

// Two terminals in raw mode, each on the list, in a child that then does `end`.
enum class Second { kArmed, kPutBackByItsOwner };

struct EndCase {
    const char* name;
    std::function<void()> end;
    int signal;  // the signal the child dies of; 0: it exits with exitCode
    int exitCode;
    Second second;
};
void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

// The test's pseudo-terminals start raw; the terminals here start as a shell leaves them.
int OpenCooked(const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios t{};
    if (fd < 0 || tcgetattr(fd, &t) != 0) return -1;
    t.c_lflag |= ICANON | ECHO;
    t.c_oflag |= OPOST;
    return tcsetattr(fd, TCSANOW, &t) == 0 ? fd : -1;
}

bool IsCooked(int fd) {
    termios now{};
    return tcgetattr(fd, &now) == 0 && (now.c_lflag & ICANON) && (now.c_lflag & ECHO);
}

// In the child: opens the terminal, puts it in raw mode and arms `r` to put back what it was;
// the child ends with exit code 20 when it cannot.
int ArmRaw(TerminalRestore& r, const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
    termios saved{};
    if (fd < 0 || tcgetattr(fd, &saved) != 0) _exit(20);
    termios raw = saved;
    cfmakeraw(&raw);
    if (tcsetattr(fd, TCSANOW, &raw) != 0) _exit(20);
    ArmTerminalRestore(r, fd, saved);
    return fd;
}

class TerminalRestoreTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(TerminalRestoreTest, EveryRegisteredTerminalIsPutBack) {
    const EndCase& c = GetParam();
    PtyLine console, line;
    // The parent's own view of both terminals, which outlives the child.
    const int consoleFd = OpenCooked(console.slavePath);
    const int lineFd = OpenCooked(line.slavePath);
    ASSERT_TRUE(consoleFd >= 0 && lineFd >= 0);
    ASSERT_TRUE(IsCooked(consoleFd) && IsCooked(lineFd));

    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        // The default action before the list takes the signal over (a sanitizer's own SEGV
        // handler would otherwise be what the signal goes on to).
        if (c.signal != 0) signal(c.signal, SIG_DFL);
        gFirst.writeText = WriteMark;
        gFirst.textArg = 5;
        for (TerminalRestore* r : {&gFirst, &gSecond}) {
            ArmRaw(*r, r == &gFirst ? console.slavePath : line.slavePath);
            RegisterTerminalRestore(*r);
        }
        if (c.second == Second::kPutBackByItsOwner) DisarmTerminalRestore(gSecond, gSecond.fd);
        c.end();
        _exit(30);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (c.signal != 0) {
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), c.signal);
    } else {
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
    }
    EXPECT_TRUE(IsCooked(consoleFd));
    EXPECT_EQ(console.Receive(100, 3), "<5>");
    EXPECT_EQ(IsCooked(lineFd), c.second == Second::kArmed);
    close(consoleFd);
    close(lineFd);
}

void ExitsThroughItsOwnHandler(int) {
    _exit(7);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, TerminalRestoreTest,
    ::testing::Values(
        EndCase{"Segfault", [] { raise(SIGSEGV); }, SIGSEGV, 0, Second::kArmed},
        EndCase{"Abort", [] { std::abort(); }, SIGABRT, 0, Second::kArmed},
        EndCase{"Interrupt", [] { raise(SIGINT); }, SIGINT, 0, Second::kArmed},
        // Nobody asked for the orderly end: SIGTERM still restores and ends the program.
        EndCase{"UnhandledTermination", [] { raise(SIGTERM); }, SIGTERM, 0, Second::kArmed},
        EndCase{"UnhandledHangup", [] { raise(SIGHUP); }, SIGHUP, 0, Second::kArmed},
        EndCase{"NormalExit", [] { std::exit(3); }, 0, 3, Second::kArmed},
        EndCase{"OneAlreadyPutBack", [] { raise(SIGQUIT); }, SIGQUIT, 0,
                Second::kPutBackByItsOwner}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// A handler that was there before the list took the signal over still has its effect,
// after the terminals are back.
TEST(TerminalRestoreChain, TheEarlierHandlerRunsAfterTheRestore) {
    PtyLine console;
    const int consoleFd = OpenCooked(console.slavePath);
    ASSERT_GE(consoleFd, 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        signal(SIGINT, ExitsThroughItsOwnHandler);
        ArmRaw(gFirst, console.slavePath);
        RegisterTerminalRestore(gFirst);
        RegisterTerminalRestore(gFirst);  // again: still the earlier handler behind it
        raise(SIGINT);
        _exit(30);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 7);
    EXPECT_TRUE(IsCooked(consoleFd));
    close(consoleFd);
}

// With the orderly end asked for, SIGTERM and SIGHUP only raise their flags: the terminals
// stay as the program has them until it ends.
TEST(SignalFlags, TerminationAndHangupLeaveTheTerminalsToTheProgram) {
    PtyLine console;
    const int consoleFd = OpenCooked(console.slavePath);
    ASSERT_GE(consoleFd, 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        InstallSignalFlags();
        const int fd = ArmRaw(gFirst, console.slavePath);
        RegisterTerminalRestore(gFirst);
        raise(SIGTERM);
        raise(SIGHUP);
        if (!TerminationRequested() || !HangupSignalled()) _exit(21);
        termios now{};
        if (tcgetattr(fd, &now) != 0 || (now.c_lflag & ICANON)) _exit(22);
        std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(IsCooked(consoleFd));
    close(consoleFd);
}

}  // namespace
}  // namespace ballotix
