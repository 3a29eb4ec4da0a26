#pragma once
// The caller's line as the caller's terminal needs it, between the terminal layer and the
// port: the door's CP437 bytes go out in the caller's encoding (CP437 or UTF-8), lines end
// where an 80-column terminal would wrap when the window is wider, and what the caller types
// comes back as CP437 keys, in either encoding, with one Enter for CR NUL and CR LF and
// without the terminal's control sequences (cursor reports, function keys). The screens
// never know about it.
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace ballotix {

struct Terminal;

enum class LineEncoding { kCp437, kUtf8 };

struct CursorReport {
    int row = 0, column = 0;
};

// Who tells the line's own window width: the caller's end (a telnet client's NAWS), or a
// terminal on this machine between the door and the caller (a BBS's pseudo-terminal), whose
// size need not be the caller's window.
enum class LineWidthFrom { kFarEnd, kLocalTerminal };

struct CallerLine {
    LineEncoding encoding = LineEncoding::kCp437;
    LineWidthFrom lineWidthFrom = LineWidthFrom::kFarEnd;
    int probedColumns = 0;  // the window's width by the probe; 0 unknown
    int lineColumns = 0;    // by the line itself (telnet window size, pty size); 0 unknown
    bool endLinesAt80 = false;

    // Output: the cursor's column on the caller's screen (0 = first) as the door's bytes put
    // it, and where an escape sequence stands.
    enum class OutPhase : uint8_t { kText, kEscape, kCsi } outPhase = OutPhase::kText;
    int column = 0;
    int savedColumn = 0;
    std::array<int, 2> csiParams{};
    int csiCount = 0;

    // Input.
    std::deque<uint8_t> keys;  // decoded keys not yet taken
    bool afterCr = false;      // a CR was taken; a NUL or LF right after it is part of that Enter
    // Cursor reports still owed to the probe.
    int reportsOwed = 0;
    // An unfinished control sequence or UTF-8 character, and since when it waits for the rest.
    std::string held;
    int64_t heldSinceMs = 0;
    bool heldOverlong = false;  // the sequence outgrew any key; the rest of it is not kept
    // Reports taken while the probe listens for them.
    bool collecting = false;
    std::array<CursorReport, 2> reports{};
    int reportCount = 0;
};

// A fresh line for a newly opened port (the encoding and where the width comes from stay).
void ResetCallerLine(CallerLine& line);

// One byte of the door's output to the caller's port.
void CallerLinePut(Terminal& t, int port, uint8_t ch);
// A character that CP437 lacks (from a UTF-8 display file): a UTF-8 caller gets it, any other
// caller the stand-in byte.
void CallerLinePutUnicode(Terminal& t, int port, char32_t cp, uint8_t standIn);
// Bytes exactly as given, outside the column count (the probe's questions).
void CallerLinePutRaw(Terminal& t, int port, std::string_view bytes);

// Takes what the port holds now (a bounded amount) into keys and cursor reports.
void ReadCallerLine(Terminal& t, int port);
// Whether a key from the caller is waiting; reads what the port holds as needed.
bool CallerLineKeyReady(Terminal& t, int port);
// The next waiting key; call only after CallerLineKeyReady.
uint8_t CallerLineTakeKey(Terminal& t);
// Milliseconds until held bytes are let through as keys; -1 when nothing is held. A wait
// must end by then.
int64_t CallerLineMsUntilRelease(const Terminal& t);
// Asks the line for the caller's window width again (it may have changed).
void RefreshWindowColumns(Terminal& t, int port);
// The width the screens are fitted to: the far end's own (NAWS), then the probe's, then a
// local terminal's, else 80.
int CallerWindowColumns(const CallerLine& line);

}  // namespace ballotix
