// A child program (the SysOp shell) run with the caller's port suspended and the local
// console back in cooked mode. The child never sees the caller's line.
#include "term/run_external.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/halt.h"
#include "base/process_signals.h"
#include "base/text_file.h"
#include "term/output.h"

namespace ballotix {

namespace {

constexpr size_t kMaxArgument = 80;
constexpr int kNoMemory = 8;
constexpr int kBadFormat = 11;

int DosExecError(int err) {
    switch (err) {
        case ENOMEM:
        case E2BIG:
            return kNoMemory;
        case ENOEXEC:
            return kBadFormat;
        case ELOOP:
            return 3;
        default:
            return DosErrorFromErrno(err, FileAccess::kRead);
    }
}

std::string ShellPath() {
    for (const char* name : {"COMSPEC", "SHELL"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return value;
    }
    return "/bin/sh";
}

std::vector<std::string> SplitOnBlanks(std::string_view text) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ') ++at;
        const size_t end = text.find(' ', at);
        const size_t stop = end == std::string_view::npos ? text.size() : end;
        if (stop > at) words.emplace_back(text.substr(at, stop - at));
        at = stop;
    }
    return words;
}

// Everything the child needs is prepared before fork(): after it only async-signal-safe
// calls are made.
struct ChildPlan {
    std::string path;
    bool searchPath = false;
    std::vector<std::string> args;
    std::vector<char*> argv;
    int stdinFd = -1, stdoutFd = -1, stderrFd = -1;  // -1: keep
};

[[noreturn]] void RunChild(const ChildPlan& plan, int errorFd) {
    DefaultSignalsForChild();
    if (plan.stdinFd >= 0) dup2(plan.stdinFd, 0);
    if (plan.stdoutFd >= 0) dup2(plan.stdoutFd, 1);
    if (plan.stderrFd >= 0) dup2(plan.stderrFd, 2);
    // Nothing above the standard three is inherited: not the caller's line, not the log.
    if (close_range(3, UINT_MAX, CLOSE_RANGE_CLOEXEC) != 0) {
        const long limit = sysconf(_SC_OPEN_MAX);
        const int last = limit > 0 && limit < 65536 ? static_cast<int>(limit) : 65536;
        for (int fd = 3; fd < last; ++fd) {
            if (fd != errorFd) close(fd);
        }
    }
    if (plan.searchPath) {
        execvp(plan.path.c_str(), plan.argv.data());
    } else {
        execv(plan.path.c_str(), plan.argv.data());
    }
    const int err = errno;
    ssize_t ignored = write(errorFd, &err, sizeof err);
    (void)ignored;
    _exit(127);
}

// Starts the child and waits for its end. Returns the DOS error of a failed start, else 0.
int StartAndWait(const ChildPlan& plan) {
    int errorPipe[2];
    if (pipe2(errorPipe, O_CLOEXEC) != 0) return DosExecError(errno);

    // While the child runs, Ctrl-C and Ctrl-\ at the terminal are the child's, not ours.
    const SavedSignalAction oldInt = IgnoreSignal(SIGINT);
    const SavedSignalAction oldQuit = IgnoreSignal(SIGQUIT);

    int result = 0;
    const pid_t pid = fork();
    if (pid == 0) {
        close(errorPipe[0]);
        RunChild(plan, errorPipe[1]);
    }
    close(errorPipe[1]);
    if (pid < 0) {
        result = DosExecError(errno);
    } else {
        // The pipe closes at a successful exec; a failed one sends its errno first.
        int childErr = 0;
        ssize_t n;
        do {
            n = read(errorPipe[0], &childErr, sizeof childErr);
        } while (n < 0 && errno == EINTR);
        if (n == static_cast<ssize_t>(sizeof childErr)) result = DosExecError(childErr);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    close(errorPipe[0]);
    PutBackSignalAction(oldQuit);
    PutBackSignalAction(oldInt);
    return result;
}

// A shell with job control makes its own process group the terminal's foreground one; one
// that ends without handing the terminal back would leave the door in the background, stopped
// at its next write. The door's group takes it back, as a shell does for a finished job.
void TakeTerminalBack(int fd) {
    const pid_t own = getpgrp();
    if (tcgetpgrp(fd) == own) return;
    WithSigttouIgnored([&] { tcsetpgrp(fd, own); });
}

}  // namespace

int RunChildProgram(Terminal& t, int16_t channel, const ChildProgram& program) {
    ChildPlan plan;
    plan.path = program.path;
    plan.searchPath = program.search == ProgramSearch::kSearchPath;
    plan.args.push_back(program.path);
    plan.args.insert(plan.args.end(), program.args.begin(), program.args.end());
    for (std::string& arg : plan.args) plan.argv.push_back(arg.data());
    plan.argv.push_back(nullptr);

    int devNull = -1;
    if (LocalConsoleActive(t.console)) {
        plan.stdinFd = plan.stdoutFd = plan.stderrFd = t.console.fd;
    } else {
        // Headless: standard input, output and error may be the caller's connection.
        devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
        plan.stdinFd = plan.stdoutFd = devNull;
        if (program.headlessErrors == HeadlessErrors::kDiscarded) plan.stderrFd = devNull;
    }

    FlushOutput(t);
    const bool suspendPort = !t.LocalMode && IsChannelOpen(t, channel);
    PortSavedState saved;
    if (suspendPort) {
        t.ports.driver.PortSaveState(channel - 1, saved);
        t.ports.driver.PortDeactivate(channel - 1, true);
    }
    SuspendLocalConsole(t.console);

    const int result = StartAndWait(plan);

    if (LocalConsoleActive(t.console)) TakeTerminalBack(t.console.fd);
    ResumeLocalConsole(t.console);
    if (suspendPort) {
        t.ports.driver.PortRestoreState(channel - 1, saved);
        t.ports.driver.PortActivate(channel - 1, true);
    }
    if (devNull >= 0) close(devNull);
    return result;
}

int RunExternal(Terminal& t, int16_t channel, ExternalProgram which, std::string_view program,
                std::string_view parameters) {
    program = program.substr(0, kMaxArgument);
    parameters = parameters.substr(0, kMaxArgument);
    ChildProgram child;
    if (which == ExternalProgram::kShell) {
        child.path = ShellPath();
        if (child.path.find('/') == std::string::npos) child.search = ProgramSearch::kSearchPath;
    } else {
        // The name is a file name, never a command line: no shell and no PATH search, as DOS
        // runs a program from the directory named or the current one.
        child.path = OsPath(program);
        child.args = SplitOnBlanks(parameters);
    }
    return RunChildProgram(t, channel, child);
}

}  // namespace ballotix
