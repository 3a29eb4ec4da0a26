#pragma once
// The setup utility's small text-window toolkit, drawn on the terminal layer's screen model:
// screen writes at a position, centred text, filled rectangles, frames, framed windows that
// give back what they covered, numbered screen save slots and the cursor.
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "term/screen_model.h"
#include "term/terminal.h"

namespace ballotix {

// The sixteen PC text colours; backgrounds use the first eight.
enum PcColor : uint8_t {
    kBlack = 0,
    kBlue = 1,
    kGreen = 2,
    kCyan = 3,
    kRed = 4,
    kMagenta = 5,
    kBrown = 6,
    kLightGray = 7,
    kDarkGray = 8,
    kLightBlue = 9,
    kLightGreen = 10,
    kLightCyan = 11,
    kLightRed = 12,
    kLightMagenta = 13,
    kYellow = 14,
    kWhite = 15,
};

constexpr uint8_t Attr(uint8_t fg, uint8_t bg) {
    return static_cast<uint8_t>((fg & 0x0F) | ((bg & 0x07) << 4));
}

// Frame styles by number: 1 single line, 2 double line, 3 double top and bottom with single
// sides, 4 single top and bottom with double sides; 0 draws blanks.
enum class FrameStyle { kBlank = 0, kSingle = 1, kDouble = 2, kDoubleTop = 3, kDoubleSides = 4 };

constexpr int kScreenSlots = 10;  // save slots 1..kScreenSlots

// What a window covered: the cells of its rectangle and the cursor.
struct SavedArea {
    int left = 1, top = 1, right = 1, bottom = 1;
    std::vector<ScreenCell> cells;
    int cursorX = 1, cursorY = 1;
};

struct SavedScreen {
    std::array<ScreenCell, kScreenColumns * kScreenRows> cells{};
    int cursorX = 1, cursorY = 1;
};

// One program's screen: the terminal layer (screen model, local console, keys, clock), the
// open windows and the save slots. Not copyable: the terminal's hooks refer into it.
struct TextUi {
    Terminal term;
    std::vector<SavedArea> windows;  // innermost last
    std::array<std::optional<SavedScreen>, kScreenSlots + 1> slots;
    // Keys read from the terminal and not taken yet: every key typed or pasted, unlike the
    // bounded keyboard buffer.
    std::deque<uint16_t> typedKeys;
};

// Text at a column and row (1-based, absolute), cut at the right edge; the cursor stays.
void WriteAt(ScreenModel& s, int x, int y, uint8_t fg, uint8_t bg, std::string_view text);
// Text centred on a row of the 80 columns.
void WriteCentered(ScreenModel& s, int y, uint8_t fg, uint8_t bg, std::string_view text);
int CenteredColumn(std::string_view text);
// Text centred on a row as WriteCentered does, but cut to the room between the frame columns
// left and right of a window and kept inside them.
void WriteCenteredIn(ScreenModel& s, int left, int right, int y, uint8_t fg, uint8_t bg,
                     std::string_view text);
// Every cell of the rectangle set to ch in the colours.
void FillBox(ScreenModel& s, int left, int top, int right, int bottom, uint8_t fg, uint8_t bg,
             uint8_t ch);
void DrawFrame(ScreenModel& s, int left, int top, int right, int bottom, uint8_t fg, uint8_t bg,
               FrameStyle style);

// A framed window: what it covers is kept, the inside blanked in the colours, the frame drawn.
void OpenWindow(TextUi& ui, int left, int top, int right, int bottom, uint8_t fg, uint8_t bg,
                FrameStyle style);
// Closes the innermost window, giving back what it covered. Nothing when none is open.
void CloseWindow(TextUi& ui);

// The whole screen and the cursor in a numbered slot (1..kScreenSlots), back again, and the
// slot freed. A slot outside the range, or an empty one, does nothing.
void SaveScreen(TextUi& ui, int slot);
void RestoreScreen(TextUi& ui, int slot);
void DisposeScreen(TextUi& ui, int slot);

void HideCursor(ScreenModel& s);
void ShowCursor(ScreenModel& s);
// The cursor at an absolute cell (for input fields), whatever the window.
void PlaceCursor(ScreenModel& s, int x, int y);

}  // namespace ballotix
