#pragma once
// What the local console's files share: its entry on the restore list, writing to the
// terminal, and dropping one that went away.
#include <string>

#include "base/os_files.h"
#include "base/process_signals.h"
#include "term/local_console.h"
#include "term/screen_model.h"

namespace ballotix {

// The ordinary character set, mouse reports off, colours reset and cursor shown, the cursor
// left where the door put it.
constexpr char kPlainModesText[] = "\x1b(B\x1b[?1000l\x1b[?1006l\x1b[0m\x1b[?25h";
constexpr int kLeaveCursor = 0;

// The console's entry on the process's restore list; its text argument is the row where the
// terminal's own output goes on afterwards (see RowAfterContent).
extern TerminalRestore gConsoleRestore;

// Plain modes, then the cursor to `row`; async-signal-safe, as the signal handlers use it.
void WriteRestoreText(int fd, int row);
// The row below the door's last words on the screen, where the terminal's own output goes
// on afterwards (below the screen when its last row is taken).
int RowAfterContent(const ScreenModel& screen);
// The console's terminal went away: nothing more can be drawn or restored.
void DropConsole(LocalConsole& c);

}  // namespace ballotix
