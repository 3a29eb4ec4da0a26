#include "term/local_console.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/os_files.h"

namespace ballotix {

namespace {

// The ordinary character set, mouse reports off, colours reset and cursor shown, the cursor
// left where the door put it.
constexpr char kPlainModesText[] = "\x1b(B\x1b[?1000l\x1b[?1006l\x1b[0m\x1b[?25h";
// A fresh line at the foot of the screen, for when the door's screen is full to its last row.
constexpr char kBelowScreenText[] = "\x1b[25;1H\r\n";
constexpr int kLeaveCursor = 0;
constexpr int kBelowScreen = kScreenRows + 1;
constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1006h";
constexpr char kMouseOff[] = "\x1b[?1000l\x1b[?1006l";
constexpr int kMaxBellsPerFrame = 3;
constexpr int kMaxBridge = 4;  // unchanged cells redrawn rather than moved over
constexpr size_t kReadChunk = 512;

// What a signal handler needs to put the terminal back. A handler cannot reach the program's
// state, so this one copy lives here; it is written only while no console is registered and
// read with async-signal-safe calls only.
struct RestoreState {
    volatile sig_atomic_t active = 0;
    int fd = -1;
    termios saved{};
    // Where the terminal's own output goes on afterwards (see RowAfterContent).
    volatile sig_atomic_t row = kLeaveCursor;
};
RestoreState gRestore;
volatile sig_atomic_t gTerminationRequested = 0;
volatile sig_atomic_t gHangupSignalled = 0;
volatile sig_atomic_t gResizeSignalled = 0;

// Plain modes, then the cursor to `row`; async-signal-safe, as the signal handlers use it.
void WriteRestoreText(int fd, int row) {
    char text[sizeof kPlainModesText + sizeof kBelowScreenText];
    size_t n = 0;
    auto append = [&](const char* part) {
        while (*part != '\0' && n < sizeof text) text[n++] = *part++;
    };
    append(kPlainModesText);
    if (row >= kBelowScreen) {
        append(kBelowScreenText);
    } else if (row > kLeaveCursor) {
        append("\x1b[");
        if (row >= 10) text[n++] = static_cast<char>('0' + row / 10);
        text[n++] = static_cast<char>('0' + row % 10);
        append(";1H");
    }
    for (size_t done = 0; done < n;) {
        const ssize_t w = write(fd, text + done, n - done);
        if (w > 0) {
            done += static_cast<size_t>(w);
        } else if (w < 0 && errno == EINTR) {
            continue;
        } else {
            return;
        }
    }
}

void RestoreTerminalNow() {
    if (!gRestore.active) return;
    gRestore.active = 0;
    WriteRestoreText(gRestore.fd, gRestore.row);
    tcsetattr(gRestore.fd, TCSANOW, &gRestore.saved);
}

bool CellShows(const ScreenCell& cell) {
    return (cell.ch != ' ' && cell.ch != 0) || (cell.attr & 0x70) != 0;
}

// The line after the last one the door's screen shows anything on (or holds the cursor in
// mid-line), so that the shell's prompt comes below the door's last words and none of them
// scrolls away; below the screen when its last row is taken.
int RowAfterContent(const ScreenModel& screen) {
    const int width = ScreenWidth(screen);
    int last = screen.cursorX > 1 ? screen.cursorY : screen.cursorY - 1;
    for (int y = kScreenRows; y > last; --y) {
        for (int x = 1; x <= width; ++x) {
            if (CellShows(CellAt(screen, x, y))) {
                last = y;
                break;
            }
        }
    }
    return std::clamp(last + 1, 1, kBelowScreen);
}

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

// The terminal device behind a descriptor: /dev/tty itself is only an alias of the
// controlling terminal, so ask the kernel which one it stands for.
bool TerminalDevice(int fd, dev_t& dev) {
    if (!isatty(fd)) return false;
#ifdef TIOCGDEV
    unsigned int real = 0;
    if (ioctl(fd, TIOCGDEV, &real) == 0) {
        dev = static_cast<dev_t>(real);
        return true;
    }
#endif
    struct stat st {};
    if (fstat(fd, &st) != 0) return false;
    dev = st.st_rdev;
    return true;
}

bool SameDevice(int consoleFd, int callerFd) {
    dev_t a = 0, b = 0;
    if (TerminalDevice(consoleFd, a) && TerminalDevice(callerFd, b)) return a == b;
    struct stat sa {
    }, sb{};
    if (fstat(consoleFd, &sa) != 0 || fstat(callerFd, &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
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

// The console's terminal went away: nothing more can be drawn or restored.
void DropConsole(LocalConsole& c) {
    if (gRestore.fd == c.fd) gRestore.active = 0;
    c.lost = true;
    close(c.fd);
    c.fd = -1;
    c.rawMode = false;
    c.drawnValid = false;
}

// ANSI colour numbers of the PC colours 0..7.
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendSgr(std::string& out, uint8_t attr) {
    const int fg = kPcToAnsi[attr & 7];
    const int bg = kPcToAnsi[(attr >> 4) & 7];
    out += "\x1b[0;";
    out += std::to_string(((attr & 0x08) ? 90 : 30) + fg);
    out += ';';
    out += std::to_string(40 + bg);
    if (attr & 0x80) out += ";5";
    out += 'm';
}

void AppendMove(std::string& out, int x, int y) {
    out += "\x1b[";
    out += std::to_string(y);
    out += ';';
    out += std::to_string(x);
    out += 'H';
}

}  // namespace

bool OpenLocalConsole(LocalConsole& c, int callerFd) {
    if (c.fd >= 0) return true;
    const int fd = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    termios saved{};
    if (!isatty(fd) || (callerFd >= 0 && SameDevice(fd, callerFd)) || tcgetattr(fd, &saved) != 0) {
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

void RenderScreen(LocalConsole& c, const ScreenModel& screen, int bellCount) {
    if (c.fd < 0) return;
    std::string& out = c.outBuffer;
    out.clear();
    const int width = ScreenWidth(screen);
    const bool full = !c.drawnValid || ScreenWidth(c.drawn) != width;
    if (full) out += "\x1b[0m\x1b[2J";

    int penAttr = -1;  // unknown at the start of every frame
    int termX = -1, termY = -1;
    // The utf8 flag decides, so that a console set up by hand draws as it says.
    GlyphWriter glyphs{c.utf8 ? GlyphSet::kUtf8 : c.glyphs, false};
    auto drawCell = [&](int x, int y) {
        const ScreenCell& cell = CellAt(screen, x, y);
        if (cell.attr != penAttr) {
            AppendSgr(out, cell.attr);
            penAttr = cell.attr;
        }
        AppendGlyph(out, glyphs, cell.ch);
        // After the last column the terminal may hold a pending wrap: move explicitly.
        termX = x < width ? x + 1 : -1;
        termY = y;
    };
    for (int y = 1; y <= kScreenRows; ++y) {
        for (int x = 1; x <= width; ++x) {
            if (!full && CellAt(screen, x, y) == CellAt(c.drawn, x, y)) continue;
            if (y == termY && termX > 0 && x > termX && x - termX <= kMaxBridge) {
                // A short run of unchanged cells is cheaper to draw again than to jump over.
                for (int gap = termX; gap < x; ++gap) drawCell(gap, y);
            } else if (x != termX || y != termY) {
                AppendMove(out, x, y);
            }
            drawCell(x, y);
        }
    }

    FinishGlyphs(out, glyphs);
    const bool drewCells = !out.empty();
    const int cx = std::clamp(screen.cursorX, 1, width);
    const int cy = std::clamp(screen.cursorY, 1, kScreenRows);
    const bool moved = full || cx != c.drawn.cursorX || cy != c.drawn.cursorY;
    if ((moved || drewCells) && (cx != termX || cy != termY)) AppendMove(out, cx, cy);
    if (full || screen.cursorVisible != c.drawn.cursorVisible) {
        out += screen.cursorVisible ? "\x1b[?25h" : "\x1b[?25l";
    }

    if (c.drawnBells >= 0 && bellCount > c.drawnBells) {
        out.append(std::min(bellCount - c.drawnBells, kMaxBellsPerFrame), '\a');
    }
    c.drawnBells = bellCount;

    c.drawn = screen;
    c.drawn.cursorX = cx;
    c.drawn.cursorY = cy;
    c.drawnValid = true;
    if (gRestore.fd == c.fd) gRestore.row = RowAfterContent(c.drawn);
    if (!out.empty() && !WriteAll(c.fd, out)) DropConsole(c);
}

namespace {

// Free key words of the queue; the ring always keeps one free.
int QueueRoom(const LocalKeyQueue& q) {
    const int size = static_cast<int>(q.ring.size());
    return size - 1 - (q.tail - q.head + size) % size;
}

// Reads at most maxBytes of what the keyboard has sent and decodes them; the rest stays in
// the kernel for the next call.
void ReadKeyBytes(LocalConsole& c, std::vector<uint16_t>& decoded, int64_t nowMs, size_t maxBytes) {
    if (c.fd < 0 || !c.rawMode) return;  // while suspended the keyboard is the child's
    pollfd p{c.fd, POLLIN, 0};
    if (maxBytes > 0 && poll(&p, 1, 0) > 0) {
        if (p.revents & POLLIN) {
            char buf[kReadChunk];
            const ssize_t n = read(c.fd, buf, std::min(sizeof buf, maxBytes));
            if (n > 0) {
                DecodeKeyBytes(c.decoder, std::string_view(buf, static_cast<size_t>(n)), nowMs,
                               decoded);
            } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                DropConsole(c);  // readable yet nothing to read: the terminal hung up
            }
        } else if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
            DropConsole(c);
        }
    }
    DecodeKeyTimeout(c.decoder, nowMs, decoded);
}

}  // namespace

void PumpLocalKeys(LocalConsole& c, LocalKeyQueue& keys, int64_t nowMs) {
    // No byte gives more than one key (a pending sequence included), so this many bytes
    // always fit.
    const int room = QueueRoom(keys) - static_cast<int>(c.decoder.pending.size());
    std::vector<uint16_t> decoded;
    ReadKeyBytes(c, decoded, nowMs, room > 0 ? static_cast<size_t>(room) : 0);
    for (uint16_t key : decoded) PushKeyWord(keys, key);
}

void ReadLocalKeys(LocalConsole& c, std::vector<uint16_t>& decoded, int64_t nowMs) {
    ReadKeyBytes(c, decoded, nowMs, kReadChunk);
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

void RedrawLocalConsole(LocalConsole& c) {
    c.drawnValid = false;
}

void ShowLocalNotice(LocalConsole& c, const std::vector<std::string>& lines) {
    if (c.fd < 0 || !c.rawMode) return;
    std::string out = "\x1b(B\x1b[0m\x1b[2J";
    for (size_t i = 0; i < lines.size(); ++i) {
        AppendMove(out, 1, static_cast<int>(i) + 1);
        GlyphWriter glyphs{c.utf8 ? GlyphSet::kUtf8 : c.glyphs, false};
        for (char ch : lines[i]) AppendGlyph(out, glyphs, static_cast<uint8_t>(ch));
        FinishGlyphs(out, glyphs);
    }
    c.drawnValid = false;
    if (!WriteAll(c.fd, out)) DropConsole(c);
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

void SetCursorVisible(ScreenModel& screen, CursorVisibility visibility) {
    screen.cursorVisible = visibility == CursorVisibility::kShown;
}

bool SetMouseReports(LocalConsole& c, MouseMode mode) {
    const bool on = mode == MouseMode::kReportClicks;
    c.decoder.mouseReports = on;
    c.decoder.clicks.clear();
    if (c.fd < 0 || !c.rawMode) return false;
    if (!WriteAll(c.fd, on ? kMouseOn : kMouseOff)) {
        DropConsole(c);
        return false;
    }
    return true;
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
