#include "door/session/status_bar.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "base/text_helpers.h"

namespace ballotix {

namespace {

constexpr int kBarTop = 24;
constexpr int kBarBottom = 25;
constexpr int kLastSessionRow = 23;
constexpr int kRightColumn = 70;
constexpr int kFieldWidth = 30;
constexpr uint8_t kBarAttr = 0x70;  // black on light grey
constexpr char kVersionText[] = "Ballotix(tm) v3.50";

std::string PaddedTo(std::string_view text, int width) {
    std::string padded(text);
    if (static_cast<int>(padded.size()) < width) padded.resize(static_cast<size_t>(width), ' ');
    return padded;
}

// Writes the bar's cells directly, cut at the right edge of the screen: a long name or level
// never wraps into the other row, and the session's cursor, colour and window are left alone.
void PutText(ScreenModel& s, int x, int y, std::string_view text) {
    for (const char c : text) {
        if (x > ScreenWidth(s)) return;
        CellAt(s, x++, y) = ScreenCell{static_cast<uint8_t>(c), kBarAttr};
    }
}

void ClearBar(ScreenModel& s) {
    for (int y = kBarTop; y <= kBarBottom; ++y) {
        for (int x = 1; x <= ScreenWidth(s); ++x) CellAt(s, x, y) = ScreenCell{' ', kBarAttr};
    }
}

// The session writes in rows 1 to 23 on a black background; whatever changed the window
// (a text-mode switch) is undone here, with the cursor and the colour kept as they were.
void KeepSessionWindow(ScreenModel& s) {
    const int x = s.cursorX;
    const int y = std::min(s.cursorY, kLastSessionRow);
    const uint8_t attr = s.attr;
    if (s.winLeft != 1 || s.winTop != 1 || s.winRight != ScreenWidth(s) ||
        s.winBottom != kLastSessionRow) {
        SetWindow(s, 1, 1, ScreenWidth(s), kLastSessionRow);
    }
    s.cursorX = x;
    s.cursorY = y;
    s.attr = attr;
}

}  // namespace

void DrawStatusLine(Terminal& t, const StatusInfo& status) {
    ScreenModel& s = t.screen;
    ClearBar(s);
    // A caller on the line whose speed nobody knows is still no local one.
    const std::string speed = status.speed != 0 ? "B=" + IntToStr(status.speed)
                              : t.LocalMode     ? "(Local)"
                                                : "Remote";
    PutText(s, 1, kBarTop,
            PaddedTo(status.name, kFieldWidth) + PaddedTo(kVersionText, kFieldWidth) + speed);
    PutText(s, kRightColumn, kBarTop, "S=" + status.levelText);
    PutText(s, 1, kBarBottom, "Press [Alt-H] for help");
    PutText(s, kRightColumn, kBarBottom, TimeText(*t.clock));
    KeepSessionWindow(s);
}

void ShowAltKeyHelp(ScreenModel& s, Clock& clock) {
    ClearBar(s);
    PutText(s, 1, kBarTop, "Alt: <C>=Chat <J>=DOS Shell <S>=Snoop ON/OFF <X>=Disconnect");
    PutText(s, 1, kBarBottom, "Press [End] for Previous Screen.");
    PutText(s, kRightColumn, kBarBottom, TimeText(clock));
    KeepSessionWindow(s);
}

void UpdateStatusClock(ScreenModel& s, Clock& clock) {
    PutText(s, kRightColumn, kBarBottom, TimeText(clock));
}

}  // namespace ballotix
