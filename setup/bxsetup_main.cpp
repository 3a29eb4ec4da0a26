// The setup utility: the SysOp's full-screen tool for the configuration file.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/halt.h"
#include "base/process_signals.h"
#include "base/program_request.h"
#include "setup/setup_context.h"
#include "setup/setup_screens.h"
#include "setup/ui_input.h"
#include "term/local_console.h"

namespace {

constexpr int kNoTerminalExit = 1;

constexpr char kUsage[] =
    "Usage: bxsetup [configfile]\n"
    "       bxsetup --help | --version\n"
    "\n"
    "The full-screen setup of the Ballotix voting door: edits the settings of the\n"
    "configuration file (default BALLOTIX.CFG, created with default values when it\n"
    "is missing), picks another one, and starts the door in its local modes to\n"
    "create, delete or edit booths or to try it out. Needs a terminal of at least\n"
    "80 columns by 25 rows.\n"
    "See bxsetup(1).\n";

// The directory of the running program, for the door beside it.
std::string ProgramDirectory() {
    char path[PATH_MAX];
    // readlink writes no terminating zero, so the string below is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    const std::string exe(path, static_cast<size_t>(n));
    const size_t slash = exe.rfind('/');
    // The slash is dropped unless it is the root itself: /opt/door/bxsetup gives /opt/door, while
    // /bxsetup gives /.
    return slash == std::string::npos ? std::string() : exe.substr(0, slash == 0 ? 1 : slash);
}

// False, with the reason on standard error, when the screens cannot be drawn whole.
bool TerminalBigEnough() {
    // The controlling terminal is opened by name, so redirected standard streams do not affect the
    // check.
    const int fd = open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "bxsetup: needs a terminal to run in (none is attached).\n");
        return false;
    }
    winsize size{};
    // Some terminals report no size or 0 by 0. Such a size counts as unknown and passes; only a
    // known size that is too small is refused.
    const bool known = ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0;
    close(fd);
    if (known && (size.ws_col < ballotix::kScreenColumns || size.ws_row < ballotix::kScreenRows)) {
        std::fprintf(stderr,
                     "bxsetup: the terminal is %d columns by %d rows; it needs at least %d by "
                     "%d. Make the window larger and start bxsetup again.\n",
                     size.ws_col, size.ws_row, ballotix::kScreenColumns, ballotix::kScreenRows);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // argc may be 0, and then there is no program name to skip: both ends of the range are argv
    // and the list is empty.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    // Answered before the screen is touched.
    if (const auto exitCode =
            ballotix::AnswerProgramRequest(args, "bxsetup", kUsage, kNoTerminalExit)) {
        return *exitCode;
    }
    if (!TerminalBigEnough()) return kNoTerminalExit;
    // The clock is declared before the context, so it is destroyed after the context that was set
    // up with it.
    ballotix::SystemClock clock;
    auto ctx = std::make_unique<ballotix::SetupContext>();
    ballotix::InitSetupContext(*ctx, clock);
    ballotix::InstallSignalFlags();
    ballotix::InstallResizeFlag();
    ballotix::Terminal& term = ctx->ui.term;
    if (!ballotix::OpenLocalConsole(term.console, -1)) {
        std::fprintf(stderr, "bxsetup: cannot use the terminal.\n");
        return kNoTerminalExit;
    }
    // Without its terminal the setup can take no more keys: it ends.
    ballotix::TextUi& ui = ctx->ui;
    // The hook is stored inside the same ui it refers to. That holds because the context stays at
    // one heap address until main returns. The terminal is tested before each wait, so a lost one
    // ends the program instead of starting another wait.
    term.waitForInput = [&ui](int maxMs) {
        if (!ballotix::LocalConsoleActive(ui.term.console)) ballotix::Halt(ballotix::kSignalExit);
        ballotix::WaitForConsoleInput(ui, maxMs);
    };
    ctx->programDir = ProgramDirectory();
    // getenv returns null when PATH is not set, and a string must not be assigned from null;
    // searchPath then stays as InitSetupContext left it.
    if (const char* path = std::getenv("PATH")) ctx->searchPath = path;
    ctx->mouseWanted = ballotix::SetMouseReports(term.console, ballotix::MouseMode::kReportClicks);
    return ballotix::RunSetupToExit(*ctx, args);
}
