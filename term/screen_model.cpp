#include "term/screen_model.h"

#include <algorithm>

namespace ballotix {

namespace {

constexpr uint8_t kBlank = ' ';

int CellIndex(int x, int y) {
    // Out-of-range coordinates land on the nearest cell rather than outside the grid: a bad
    // coordinate must never write past the screen.
    x = std::clamp(x, 1, kScreenColumns);
    y = std::clamp(y, 1, kScreenRows);
    return (y - 1) * kScreenColumns + (x - 1);
}

// Someone may have set the cursor fields directly; every console operation starts from a
// cursor inside the window.
void KeepCursorInWindow(ScreenModel& s) {
    s.cursorX = std::clamp(s.cursorX, s.winLeft, s.winRight);
    s.cursorY = std::clamp(s.cursorY, s.winTop, s.winBottom);
}

// The window's span of a row is one run of cells. Kept on the grid even if someone wrote
// nonsense into the window fields.
ScreenCell* RowStart(ScreenModel& s, int y) {
    return &CellAt(s, s.winLeft, y);
}
int RunLength(const ScreenModel& s) {
    const int left = std::clamp(s.winLeft, 1, kScreenColumns);
    return std::max(0, std::min(s.winRight, kScreenColumns) - left + 1);
}

void BlankRow(ScreenModel& s, int y) {
    std::fill_n(RowStart(s, y), RunLength(s), ScreenCell{kBlank, s.attr});
}

void CopyRow(ScreenModel& s, int fromY, int toY) {
    std::copy_n(RowStart(s, fromY), RunLength(s), RowStart(s, toY));
}

void ScrollWindowUp(ScreenModel& s) {
    for (int y = s.winTop; y < s.winBottom; ++y) CopyRow(s, y + 1, y);
    BlankRow(s, s.winBottom);
}

void NewLine(ScreenModel& s) {
    if (s.cursorY < s.winBottom) {
        ++s.cursorY;
    } else {
        ScrollWindowUp(s);
    }
}

}  // namespace

int ScreenWidth(const ScreenModel& s) {
    return s.textMode <= 1 ? 40 : kScreenColumns;
}

ScreenCell& CellAt(ScreenModel& s, int x, int y) {
    return s.cells[CellIndex(x, y)];
}

const ScreenCell& CellAt(const ScreenModel& s, int x, int y) {
    return s.cells[CellIndex(x, y)];
}

void SetWindow(ScreenModel& s, int left, int top, int right, int bottom) {
    // As the PC console does: a window that does not fit the screen is ignored.
    if (left < 1 || top < 1 || left > right || top > bottom || right > ScreenWidth(s) ||
        bottom > kScreenRows) {
        return;
    }
    s.winLeft = left;
    s.winTop = top;
    s.winRight = right;
    s.winBottom = bottom;
    s.cursorX = left;
    s.cursorY = top;
}

int WindowWidth(const ScreenModel& s) {
    return s.winRight - s.winLeft + 1;
}

int WindowHeight(const ScreenModel& s) {
    return s.winBottom - s.winTop + 1;
}

int WhereX(const ScreenModel& s) {
    return s.cursorX - s.winLeft + 1;
}

int WhereY(const ScreenModel& s) {
    return s.cursorY - s.winTop + 1;
}

void GotoXY(ScreenModel& s, int x, int y) {
    if (x < 1 || y < 1 || x > WindowWidth(s) || y > WindowHeight(s)) return;
    s.cursorX = s.winLeft + x - 1;
    s.cursorY = s.winTop + y - 1;
}

void ConsoleWrite(ScreenModel& s, uint8_t ch) {
    KeepCursorInWindow(s);
    switch (ch) {
        case 7:
            return;
        case 8:
            if (s.cursorX > s.winLeft) --s.cursorX;
            break;
        case 10:
            NewLine(s);
            break;
        case 13:
            s.cursorX = s.winLeft;
            break;
        default:
            CellAt(s, s.cursorX, s.cursorY) = ScreenCell{ch, s.attr};
            if (++s.cursorX > s.winRight) {
                s.cursorX = s.winLeft;
                NewLine(s);
            }
            break;
    }
}

void ConsoleWriteText(ScreenModel& s, const std::string& text) {
    for (char c : text) ConsoleWrite(s, static_cast<uint8_t>(c));
}

void ClearWindow(ScreenModel& s) {
    for (int y = s.winTop; y <= s.winBottom; ++y) BlankRow(s, y);
    s.cursorX = s.winLeft;
    s.cursorY = s.winTop;
}

void ClearToEndOfLine(ScreenModel& s) {
    KeepCursorInWindow(s);
    ClearWindowSpan(s, WhereY(s), WhereX(s), WindowWidth(s));
}

void ClearWindowSpan(ScreenModel& s, int y, int fromX, int toX) {
    if (y < 1 || y > WindowHeight(s)) return;
    fromX = std::max(fromX, 1);
    toX = std::min(toX, WindowWidth(s));
    const ScreenCell blank{kBlank, s.attr};
    for (int x = fromX; x <= toX; ++x) CellAt(s, s.winLeft + x - 1, s.winTop + y - 1) = blank;
}

void InsertLine(ScreenModel& s) {
    KeepCursorInWindow(s);
    for (int y = s.winBottom; y > s.cursorY; --y) CopyRow(s, y - 1, y);
    BlankRow(s, s.cursorY);
}

void DeleteLine(ScreenModel& s) {
    KeepCursorInWindow(s);
    for (int y = s.cursorY; y < s.winBottom; ++y) CopyRow(s, y + 1, y);
    BlankRow(s, s.winBottom);
}

void SetTextMode(ScreenModel& s, int mode) {
    if (mode < 0 || mode > 3) return;
    // A mode switch resets the console: whole screen as the window, normal attribute, blank.
    s.textMode = mode;
    s.attr = 7;
    s.cells.fill(ScreenCell{kBlank, s.attr});
    s.winLeft = 1;
    s.winTop = 1;
    s.winRight = ScreenWidth(s);
    s.winBottom = kScreenRows;
    s.cursorX = 1;
    s.cursorY = 1;
}

std::string RowText(const ScreenModel& s, int y) {
    std::string text;
    if (y < 1 || y > kScreenRows) return text;
    for (int x = 1; x <= ScreenWidth(s); ++x) text += static_cast<char>(CellAt(s, x, y).ch);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

}  // namespace ballotix
