// The local console's terminal: finding and opening it in raw mode, putting it back at every
// end and around a child program.
#include "term/local_console.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>

#include "term/local_console_state.h"

#include "base/os_files.h"
#include "base/same_file.h"

namespace ballotix {

namespace {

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
    gConsoleRestore.writeText = WriteRestoreText;
    gConsoleRestore.textArg = kLeaveCursor;  // nothing drawn yet: the screen is still the shell's
    ArmTerminalRestore(gConsoleRestore, fd, saved);
    RegisterTerminalRestore(gConsoleRestore);
    return true;
}

void CloseLocalConsole(LocalConsole& c) {
    if (c.fd < 0) return;
    DisarmTerminalRestore(gConsoleRestore, c.fd);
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
    DisarmTerminalRestore(gConsoleRestore, c.fd);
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
    ArmTerminalRestore(gConsoleRestore, c.fd, c.saved);
}

}  // namespace ballotix
