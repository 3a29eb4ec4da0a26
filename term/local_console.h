#pragma once
// The SysOp's local terminal: raw-mode keyboard decoded into PC keys, and the screen model
// drawn to it in batches. When there is no usable terminal the door runs headless.
// The drawing and the keyboard have headers of their own (local_console_render.h,
// local_console_keys.h), included here.
#include <termios.h>
#include <string>
#include <vector>

#include "term/key_decoder.h"
#include "term/local_console_glyphs.h"
#include "term/local_console_keys.h"
#include "term/local_console_render.h"
#include "term/local_keys.h"
#include "term/screen_model.h"

namespace ballotix {

struct LocalConsole {
    int fd = -1;  // /dev/tty on a descriptor of its own; -1 when headless
    termios saved{};
    bool rawMode = false;
    bool utf8 = false;
    // How the screen's characters are drawn: UTF-8, or one column each without UTF-8.
    GlyphSet glyphs = GlyphSet::kAscii;
    ScreenModel drawn;  // what the terminal shows now
    bool drawnValid = false;
    int drawnBells = -1;  // -1: not drawn yet, bells rung before that are not replayed
    KeyDecoder decoder;
    std::string outBuffer;
    bool lost = false;  // the terminal went away (hung up, end of file, write refused)
};

// Opens the controlling terminal unless it is missing or is the caller's line (callerFd, or
// -1 when there is no such line); puts it in raw mode and arranges that it is restored at
// every end (normal exit, SIGTERM, SIGHUP, SIGINT, a crash signal). Returns false headless.
bool OpenLocalConsole(LocalConsole& c, int callerFd);
void CloseLocalConsole(LocalConsole& c);  // restores cooked mode, cursor and colours
bool LocalConsoleActive(const LocalConsole& c);
// True once an open terminal went away; the console is headless from then on.
bool LocalConsoleLost(const LocalConsole& c);
// A line end written to the terminal where its cursor stands (after a child program's output,
// so that what comes next does not overwrite that program's last line).
void WriteLineEnd(LocalConsole& c);
// The terminal's size in columns and rows; false when it cannot tell (headless included).
bool LocalConsoleSize(const LocalConsole& c, int& columns, int& rows);

// Cooked mode for a child program (the SysOp shell), raw again afterwards. The child starts
// where the door's cursor is, in plain colours with the cursor shown and mouse reports off;
// afterwards the whole screen is drawn again.
void SuspendLocalConsole(LocalConsole& c);
void ResumeLocalConsole(LocalConsole& c);

}  // namespace ballotix
