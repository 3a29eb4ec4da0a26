#pragma once
// The local PC text screen: an 80x25 grid of (CP437 byte, PC attribute) cells with a text
// window, a cursor and a current attribute. The ANSI emulation and the status bar draw into
// it; the renderer copies changed cells to the real terminal; tests read it.
#include <array>
#include <cstdint>
#include <string>

namespace ballotix {

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;

struct ScreenCell {
    uint8_t ch = ' ';
    uint8_t attr = 7;
    bool operator==(const ScreenCell&) const = default;
};

struct ScreenModel {
    std::array<ScreenCell, kScreenColumns * kScreenRows> cells{};
    // Window corners, absolute screen coordinates counted from 1.
    int winLeft = 1, winTop = 1, winRight = kScreenColumns, winBottom = kScreenRows;
    // Cursor, absolute screen coordinates counted from 1.
    int cursorX = 1, cursorY = 1;
    uint8_t attr = 7;  // bits 0-2 fg, 3 intensity, 4-6 bg, 7 blink
    int textMode = 3;  // 0,1: 40 columns; 2,3: 80 columns
    bool cursorVisible = true;
};

int ScreenWidth(const ScreenModel& s);             // 40 or 80 by text mode
ScreenCell& CellAt(ScreenModel& s, int x, int y);  // absolute, 1-based
const ScreenCell& CellAt(const ScreenModel& s, int x, int y);

// The operations of a PC console, window-relative as the Crt unit has them.
void SetWindow(ScreenModel& s, int left, int top, int right, int bottom);  // cursor to 1,1
int WindowWidth(const ScreenModel& s);
int WindowHeight(const ScreenModel& s);
int WhereX(const ScreenModel& s);  // column inside the window, from 1
int WhereY(const ScreenModel& s);
void GotoXY(ScreenModel& s, int x, int y);  // ignored when outside the window
// Writes one byte as the console does: CR to column 1, LF to the next line (scrolling the
// window at its bottom), BS one column left (no erase, never before column 1), BEL nothing
// here (the tone is the emulation's business); every other byte is shown as a character
// and the cursor advances, wrapping and scrolling inside the window.
void ConsoleWrite(ScreenModel& s, uint8_t ch);
void ConsoleWriteText(ScreenModel& s, const std::string& text);
void ClearWindow(ScreenModel& s);            // blanks in the current attribute, cursor 1,1
void ClearToEndOfLine(ScreenModel& s);       // from the cursor, inside the window
void InsertLine(ScreenModel& s);             // at the cursor row, window rows below move down
void DeleteLine(ScreenModel& s);             // at the cursor row, window rows below move up
void SetTextMode(ScreenModel& s, int mode);  // 0..3; clears the screen, full window
// Blanks columns fromX..toX (window-relative, inclusive, clipped to the window) of window row
// y in the current attribute; the cursor stays. The partial clears of the emulation use it.
void ClearWindowSpan(ScreenModel& s, int y, int fromX, int toX);

// The characters of one screen row (absolute, the mode's width), trailing blanks removed, for
// tests and diagnostics.
std::string RowText(const ScreenModel& s, int y);

}  // namespace ballotix
