/*
 * Draws text, boxes and frames into the cells of a screen model and keeps copies of what gets
 * covered so that it can come back. The drawing routines write through Put, which drops cells off
 * the screen, so their coordinates may reach past an edge. Open windows form a stack in TextUi:
 * OpenWindow pushes the covered cells and the cursor, CloseWindow pops them, so the last one
 * opened is the first one closed. The numbered slots hold whole screens independently of that
 * stack.
 */
#include "setup/text_window.h"

#include <algorithm>
#include <string>

namespace ballotix {

namespace {

// Corners and lines of a frame: top-left, top, top-right, side, bottom-left, bottom-right;
// the bottom uses the top's line, the left side the right's.
struct FrameChars {
    uint8_t topLeft, horizontal, topRight, vertical, bottomLeft, bottomRight;
};

FrameChars CharsOf(FrameStyle style) {
    switch (style) {
        case FrameStyle::kSingle:
            return {0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9};
        case FrameStyle::kDouble:
            return {0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC};
        case FrameStyle::kDoubleTop:
            return {0xD5, 0xCD, 0xB8, 0xB3, 0xD4, 0xBE};
        case FrameStyle::kDoubleSides:
            return {0xD6, 0xC4, 0xB7, 0xBA, 0xD3, 0xBD};
        case FrameStyle::kBlank:
            break;
    }
    // kBlank ends up here, as would a value outside the enum: the spaces still overwrite the
    // border cells in the given colours.
    return {' ', ' ', ' ', ' ', ' ', ' '};
}

bool OnScreen(int x, int y) {
    return x >= 1 && x <= kScreenColumns && y >= 1 && y <= kScreenRows;
}

void Put(ScreenModel& s, int x, int y, uint8_t ch, uint8_t attr) {
    if (OnScreen(x, y)) CellAt(s, x, y) = ScreenCell{ch, attr};
}

}  // namespace

void WriteAt(ScreenModel& s, int x, int y, uint8_t fg, uint8_t bg, std::string_view text) {
    const uint8_t attr = Attr(fg, bg);
    // Characters left of column 1 are lost, not shifted: with x = -2 the first three fall away and
    // the fourth lands in column 1.
    for (size_t i = 0; i < text.size(); ++i) {
        Put(s, x + static_cast<int>(i), y, static_cast<uint8_t>(text[i]), attr);
    }
}

int CenteredColumn(std::string_view text) {
    const int length = static_cast<int>(std::min<size_t>(text.size(), kScreenColumns));
    // An odd leftover goes to the right: 5 characters give (80 - 5) / 2 + 1 = 38, so 37 blanks
    // before and 38 after.
    return (kScreenColumns - length) / 2 + 1;
}

void WriteCentered(ScreenModel& s, int y, uint8_t fg, uint8_t bg, std::string_view text) {
    WriteAt(s, CenteredColumn(text), y, fg, bg, text.substr(0, kScreenColumns));
}

void WriteCenteredIn(ScreenModel& s, int left, int right, int y, uint8_t fg, uint8_t bg,
                     std::string_view text) {
    const int room = std::max(right - left - 1, 0);
    const std::string_view shown = text.substr(0, static_cast<size_t>(room));
    // Centred on the screen as every other centred text, kept inside the frame.
    const int last = right - static_cast<int>(shown.size());
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. That happens when right <= left, where shown is empty anyway.
    WriteAt(s, std::clamp(CenteredColumn(shown), left + 1, std::max(last, left + 1)), y, fg, bg,
            shown);
}

void FillBox(ScreenModel& s, int left, int top, int right, int bottom, uint8_t fg, uint8_t bg,
             uint8_t ch) {
    const uint8_t attr = Attr(fg, bg);
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) Put(s, x, y, ch, attr);
    }
}

void DrawFrame(ScreenModel& s, int left, int top, int right, int bottom, uint8_t fg, uint8_t bg,
               FrameStyle style) {
    // Opposite sides need separate columns and rows, so a rectangle one cell wide or high gets no
    // frame.
    if (right <= left || bottom <= top) return;
    const FrameChars f = CharsOf(style);
    const uint8_t attr = Attr(fg, bg);
    for (int x = left + 1; x < right; ++x) {
        Put(s, x, top, f.horizontal, attr);
        Put(s, x, bottom, f.horizontal, attr);
    }
    for (int y = top + 1; y < bottom; ++y) {
        Put(s, left, y, f.vertical, attr);
        Put(s, right, y, f.vertical, attr);
    }
    Put(s, left, top, f.topLeft, attr);
    Put(s, right, top, f.topRight, attr);
    Put(s, left, bottom, f.bottomLeft, attr);
    Put(s, right, bottom, f.bottomRight, attr);
}

void OpenWindow(TextUi& ui, int left, int top, int right, int bottom, uint8_t fg, uint8_t bg,
                FrameStyle style) {
    ScreenModel& s = ui.term.screen;
    // Clamped before anything is saved, because the CellAt calls here and in CloseWindow have no
    // bounds check of their own. Each far edge is clamped against its new near edge, so at least
    // one cell remains.
    left = std::clamp(left, 1, kScreenColumns);
    right = std::clamp(right, left, kScreenColumns);
    top = std::clamp(top, 1, kScreenRows);
    bottom = std::clamp(bottom, top, kScreenRows);
    SavedArea saved{left, top, right, bottom, {}, s.cursorX, s.cursorY};
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) saved.cells.push_back(CellAt(s, x, y));
    }
    ui.windows.push_back(std::move(saved));
    FillBox(s, left, top, right, bottom, fg, bg, ' ');
    DrawFrame(s, left, top, right, bottom, fg, bg, style);
}

void CloseWindow(TextUi& ui) {
    if (ui.windows.empty()) return;
    ScreenModel& s = ui.term.screen;
    // A reference into the stack, so the pop has to come after the last use of it.
    const SavedArea& saved = ui.windows.back();
    size_t i = 0;
    for (int y = saved.top; y <= saved.bottom; ++y) {
        for (int x = saved.left; x <= saved.right; ++x) CellAt(s, x, y) = saved.cells[i++];
    }
    s.cursorX = saved.cursorX;
    s.cursorY = saved.cursorY;
    ui.windows.pop_back();
}

void SaveScreen(TextUi& ui, int slot) {
    if (slot < 1 || slot > kScreenSlots) return;
    const ScreenModel& s = ui.term.screen;
    ui.slots[slot] = SavedScreen{s.cells, s.cursorX, s.cursorY};
}

void RestoreScreen(TextUi& ui, int slot) {
    if (slot < 1 || slot > kScreenSlots || !ui.slots[slot]) return;
    ScreenModel& s = ui.term.screen;
    // The slot stays filled, so the same screen can be restored repeatedly until it is disposed of
    // or saved over.
    s.cells = ui.slots[slot]->cells;
    s.cursorX = ui.slots[slot]->cursorX;
    s.cursorY = ui.slots[slot]->cursorY;
}

void DisposeScreen(TextUi& ui, int slot) {
    if (slot < 1 || slot > kScreenSlots) return;
    ui.slots[slot].reset();
}

void HideCursor(ScreenModel& s) {
    s.cursorVisible = false;
}

void ShowCursor(ScreenModel& s) {
    s.cursorVisible = true;
}

void PlaceCursor(ScreenModel& s, int x, int y) {
    s.cursorX = std::clamp(x, 1, kScreenColumns);
    s.cursorY = std::clamp(y, 1, kScreenRows);
}

}  // namespace ballotix
