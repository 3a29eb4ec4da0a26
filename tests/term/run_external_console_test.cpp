// A child program run from a door that has a local terminal: the terminal is cooked for the
// child and raw again afterwards, also when the child took the terminal for a job-control
// process group of its own and never gave it back. Headless, the child sees no line at all.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include "base/clock.h"
#include "term/local_console.h"
#include "term/run_external.h"
#include "term/terminal.h"
#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

using test::ScratchDir;

bool IsRaw(int fd) {
    termios t{};
    tcgetattr(fd, &t);
    return !(t.c_lflag & (ECHO | ICANON | ISIG | IEXTEN));
}

// Runs body in a child whose controlling terminal is a new pty; gives its exit status. The
// pty's output is read and dropped so that the child never blocks on it.
int RunOnTerminal(const std::function<int(int tty)>& body) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return -1;
    const std::string name = ptsname(master);
    const pid_t pid = fork();
    if (pid == 0) {
        setsid();
        const int tty = open(name.c_str(), O_RDWR);  // becomes the controlling terminal
        _exit(tty < 0 ? 99 : body(tty));
    }
    // A guard against a child that hangs; no measure of speed.
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = -1;
    for (;;) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 50) > 0 && (p.revents & POLLIN)) {
            char buf[4096];
            if (read(master, buf, sizeof buf) < 0) {
                // The child has closed its side; waitpid below sees its end.
            }
        }
        if (waitpid(pid, &status, WNOHANG) == pid) break;
        if (std::chrono::steady_clock::now() > guard) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
    }
    close(master);
    return status;
}

TEST(RunExternalConsole, TerminalIsCookedForTheChildAndTakenBackAfterIt) {
    ScratchDir dir;
    // An interactive shell with job control puts itself in front and is killed before it can
    // hand the terminal back. A second probe records the terminal mode the child saw.
    dir.WriteRaw("GRAB.SH",
                 "#!/bin/sh\n"
                 "stty -a > MODE.OUT\n"
                 "exec /bin/sh -i -c 'kill -9 $$'\n");
    chmod((dir.path() + "/GRAB.SH").c_str(), 0755);
    const int status = RunOnTerminal([&](int tty) {
        SystemClock clock;
        Terminal t;
        InitTerminal(t, clock);
        t.LocalMode = true;
        if (!OpenLocalConsole(t.console, -1)) return 10;
        if (!IsRaw(tty)) return 11;
        RunExternal(t, 1, ExternalProgram::kNamed, "GRAB.SH", "");
        if (tcgetpgrp(tty) != getpgrp()) return 12;
        if (!IsRaw(tty)) return 13;
        CloseLocalConsole(t.console);
        return 0;
    });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string mode = dir.Read("MODE.OUT");
    EXPECT_NE(mode.find(" icanon"), std::string::npos) << mode;
    EXPECT_NE(mode.find(" echo "), std::string::npos) << mode;
    EXPECT_EQ(mode.find("-icanon"), std::string::npos) << mode;
}

// WHERE.SH writes into WHERE.OUT what its standard input, output and error are.
void WriteWhereScript(const ScratchDir& dir) {
    dir.WriteRaw("WHERE.SH",
                 "#!/bin/sh\n"
                 "a=$(readlink /proc/$$/fd/0) b=$(readlink /proc/$$/fd/1) "
                 "c=$(readlink /proc/$$/fd/2)\n"
                 "echo \"$a $b $c\" > WHERE.OUT\n");
    chmod((dir.path() + "/WHERE.SH").c_str(), 0755);
}

TEST(RunExternalConsole, HeadlessChildGetsNothingOfTheDoorsStandardFiles) {
    ScratchDir dir;
    WriteWhereScript(dir);
    SystemClock clock;
    Terminal t;
    InitTerminal(t, clock);
    t.LocalMode = true;
    ASSERT_FALSE(LocalConsoleActive(t.console));
    EXPECT_EQ(RunExternal(t, 1, ExternalProgram::kNamed, "WHERE.SH", ""), 0);
    EXPECT_EQ(dir.Read("WHERE.OUT"), "/dev/null /dev/null /dev/null\n");
}

// A program with no caller's line (bxsetup launching the door) keeps its standard error for
// the child, headless too, so that what the child reports is seen; input and output are
// still nothing of the program's.
TEST(RunExternalConsole, HeadlessChildMayInheritStandardError) {
    ScratchDir dir;
    WriteWhereScript(dir);
    const int errors = open((dir.path() + "/ERRORS").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(errors, 0);
    const int savedStderr = dup(STDERR_FILENO);
    dup2(errors, STDERR_FILENO);
    SystemClock clock;
    Terminal t;
    InitTerminal(t, clock);
    const int result = RunChildProgram(
        t, kNoCallerChannel,
        ChildProgram{
            dir.path() + "/WHERE.SH", ProgramSearch::kExactPath, {}, HeadlessErrors::kInherited});
    dup2(savedStderr, STDERR_FILENO);
    close(savedStderr);
    close(errors);
    EXPECT_EQ(result, 0);
    const std::string errorsPath = std::filesystem::canonical(dir.path() + "/ERRORS").string();
    EXPECT_EQ(dir.Read("WHERE.OUT"), "/dev/null /dev/null " + errorsPath + "\n");
}

}  // namespace
}  // namespace ballotix
