// The local console's terminal: finding and opening it in raw mode, putting it back at every
// end and around a child program, and the signal flags.
#include "term/local_console.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "term/local_console_state.h"

#include "base/os_files.h"
#include "base/same_file.h"

namespace ballotix {

namespace {

volatile sig_atomic_t gTerminationRequested = 0;
volatile sig_atomic_t gHangupSignalled = 0;
volatile sig_atomic_t gResizeSignalled = 0;

void RestoreAndReraise(int sig) {
    RestoreTerminalNow();
    // SA_RESETHAND put the default action back; the signal takes its usual effect now.
    raise(sig);
}

void RestoreAtExit() {
    RestoreTerminalNow();
}

void OnTerminate(int) {
    gTerminationRequested = 1;
}
void OnHangup(int) {
    gHangupSignalled = 1;
}
void OnResize(int) {
    gResizeSignalled = 1;
}

void Install(int sig, void (*handler)(int), int flags) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = flags;
    sigaction(sig, &sa, nullptr);
}

bool HasDefaultAction(int sig) {
    struct sigaction old {};
    return sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_DFL &&
           !(old.sa_flags & SA_SIGINFO);
}

void InstallRestoreHandlers() {
    static bool atExitRegistered = false;
    if (!atExitRegistered) {
        atExitRegistered = true;
        std::atexit(RestoreAtExit);
    }
    for (int sig : {SIGINT, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE}) {
        Install(sig, RestoreAndReraise, SA_RESETHAND);
    }
    // A program that did not ask for the orderly end still gets its terminal back.
    for (int sig : {SIGTERM, SIGHUP}) {
        if (HasDefaultAction(sig)) Install(sig, RestoreAndReraise, SA_RESETHAND);
    }
}

// Asked of the environment's locale without switching the program's own, so that character
// handling elsewhere keeps working on plain bytes.
bool LocaleIsUtf8() {
    locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0)) return false;
    const char* codeset = nl_langinfo_l(CODESET, loc);
    const bool utf8 = codeset != nullptr &&
                      (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0);
    freelocale(loc);
    return utf8;
}

termios RawMode(termios t) {
    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // Reads return at once with what is there.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    return t;
}

}  // namespace

bool OpenLocalConsole(LocalConsole& c, int callerFd) {
    if (c.fd >= 0) return true;
    const int fd = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    termios saved{};
    if (!isatty(fd) || (callerFd >= 0 && SameOpenFile(fd, callerFd)) ||
        tcgetattr(fd, &saved) != 0) {
        close(fd);
        return false;
    }
    const termios raw = RawMode(saved);
    if (tcsetattr(fd, TCSANOW, &raw) != 0) {
        close(fd);
        return false;
    }
    c.fd = fd;
    c.saved = saved;
    c.rawMode = true;
    c.lost = false;
    c.utf8 = LocaleIsUtf8();
    const char* terminalType = std::getenv("TERM");
    c.glyphs = GlyphSetFor(c.utf8, terminalType != nullptr ? terminalType : "");
    c.drawnValid = false;
    c.drawnBells = -1;
    c.decoder = KeyDecoder{};
    c.decoder.utf8 = c.utf8;
    gRestore.active = 0;
    gRestore.fd = fd;
    gRestore.saved = saved;
    gRestore.row = kLeaveCursor;  // nothing drawn yet: the screen is still the shell's
    gRestore.active = 1;
    InstallRestoreHandlers();
    return true;
}

void CloseLocalConsole(LocalConsole& c) {
    if (c.fd < 0) return;
    if (gRestore.fd == c.fd) gRestore.active = 0;
    WriteRestoreText(c.fd, c.drawnValid ? RowAfterContent(c.drawn) : kLeaveCursor);
    tcsetattr(c.fd, TCSANOW, &c.saved);
    close(c.fd);
    c.fd = -1;
    c.rawMode = false;
    c.drawnValid = false;
}

bool LocalConsoleActive(const LocalConsole& c) {
    return c.fd >= 0;
}

bool LocalConsoleLost(const LocalConsole& c) {
    return c.lost;
}

void WriteLineEnd(LocalConsole& c) {
    if (c.fd < 0 || !c.rawMode) return;
    if (!WriteAll(c.fd, "\r\n")) DropConsole(c);
}

bool LocalConsoleSize(const LocalConsole& c, int& columns, int& rows) {
    winsize size{};
    if (c.fd < 0 || ioctl(c.fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
        return false;
    }
    columns = size.ws_col;
    rows = size.ws_row;
    return true;
}

void SuspendLocalConsole(LocalConsole& c) {
    if (c.fd < 0 || !c.rawMode) return;
    if (gRestore.fd == c.fd) gRestore.active = 0;
    WriteAll(c.fd, kPlainModesText);
    tcsetattr(c.fd, TCSANOW, &c.saved);
    c.rawMode = false;
}

void ResumeLocalConsole(LocalConsole& c) {
    if (c.fd < 0 || c.rawMode) return;
    const termios raw = RawMode(c.saved);
    tcsetattr(c.fd, TCSANOW, &raw);
    c.rawMode = true;
    c.drawnValid = false;  // the child drew over the screen
    c.decoder = KeyDecoder{};
    c.decoder.utf8 = c.utf8;
    gRestore.fd = c.fd;
    gRestore.saved = c.saved;
    gRestore.active = 1;
}

void InstallSignalFlags() {
    Install(SIGTERM, OnTerminate, 0);
    Install(SIGHUP, OnHangup, 0);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

void InstallResizeFlag() {
    // Restarted calls: only the waits in poll() are meant to wake, and those always do.
    Install(SIGWINCH, OnResize, SA_RESTART);
}

bool TakeResizeSignal() {
    if (gResizeSignalled == 0) return false;
    gResizeSignalled = 0;
    return true;
}

bool TerminationRequested() {
    return gTerminationRequested != 0;
}

bool HangupSignalled() {
    return gHangupSignalled != 0;
}

void ClearSignalFlags() {
    gTerminationRequested = 0;
    gHangupSignalled = 0;
    gResizeSignalled = 0;
}

}  // namespace ballotix
