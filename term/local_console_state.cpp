// The local console's entry on the restore list and what writes to and drops its terminal, shared
// by the console's opening, drawing and keyboard code.
#include "term/local_console_state.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace ballotix {

namespace {

// A fresh line at the foot of the screen, for when the door's screen is full to its last row.
constexpr char kBelowScreenText[] = "\x1b[25;1H\r\n";
constexpr int kBelowScreen = kScreenRows + 1;

bool CellShows(const ScreenCell& cell) {
    return (cell.ch != ' ' && cell.ch != 0) || (cell.attr & 0x70) != 0;
}

}  // namespace

TerminalRestore gConsoleRestore;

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

// The console's terminal went away: nothing more can be drawn or restored.
void DropConsole(LocalConsole& c) {
    DisarmTerminalRestore(gConsoleRestore, c.fd);
    c.lost = true;
    close(c.fd);
    c.fd = -1;
    c.rawMode = false;
    c.drawnValid = false;
}

}  // namespace ballotix
