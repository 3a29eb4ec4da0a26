#pragma once
// What the local console's files share: the copy that puts the terminal back at every end
// (signal handlers included), writing to the terminal, and dropping one that went away.
#include <termios.h>

#include <csignal>
#include <string>

#include "base/os_files.h"
#include "term/local_console.h"
#include "term/screen_model.h"

namespace ballotix {

// The ordinary character set, mouse reports off, colours reset and cursor shown, the cursor
// left where the door put it.
constexpr char kPlainModesText[] = "\x1b(B\x1b[?1000l\x1b[?1006l\x1b[0m\x1b[?25h";
constexpr int kLeaveCursor = 0;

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
extern RestoreState gRestore;

// Plain modes, then the cursor to `row`; async-signal-safe, as the signal handlers use it.
void WriteRestoreText(int fd, int row);
// Puts the terminal of the restore copy back, once; async-signal-safe.
void RestoreTerminalNow();
// The row below the door's last words on the screen, where the terminal's own output goes
// on afterwards (below the screen when its last row is taken).
int RowAfterContent(const ScreenModel& screen);
// The console's terminal went away: nothing more can be drawn or restored.
void DropConsole(LocalConsole& c);

}  // namespace ballotix
