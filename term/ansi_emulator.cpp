/*
 * Carries out a byte stream of text and ANSI escape sequences on a screen model. AnsiPutChar is a
 * state machine fed one byte at a time, so a sequence may be split over calls in any place. It
 * gathers numbers and quoted strings in the AnsiEmulator until a byte fits neither; FinalByte then
 * runs that byte as the command. Bytes outside a sequence go through PrintByte, which hands
 * control bytes and the space to a replaceable hook. The hooks set by InitAnsiEmulator point at
 * the emulator, screen, key queue and bell counter, which must stay in place while the hooks are
 * in use.
 */
#include "term/ansi_emulator.h"

#include <algorithm>

#include "base/text_helpers.h"

namespace ballotix {

namespace {

constexpr uint8_t kEsc = 27;
constexpr int kMaxParams = 10;
// The quote marks count towards this limit. Bytes beyond it are dropped, but the closing quote is
// still recognised.
constexpr size_t kMaxQuoted = 255;
constexpr int kLastTabColumn = 71;  // from this column on a tab does nothing

enum State {
    kNormal = 0,
    kAfterEsc = 1,
    kAfterBracket = 2,
    kExpectParam = 3,
    kAfterField = 4,
    kInQuote = 5,
    kInNumber = 6,
};

// ANSI colour order (black, red, green, yellow, blue, magenta, cyan, white) to PC colours.
constexpr uint8_t kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The index stops at the last slot, so an eleventh or later parameter overwrites the tenth instead
// of running past the array.
void NextParam(AnsiEmulator& e) {
    if (e.index < kMaxParams) ++e.index;
}

uint16_t& CurrentParam(AnsiEmulator& e) {
    return e.params[std::clamp(e.index, 1, kMaxParams)];
}

uint8_t SwapNibbles(uint8_t a) {
    return static_cast<uint8_t>((a << 4) | (a >> 4));
}

// While reverse is on, screen.attr holds the colours swapped. They are swapped back first, changed
// in their normal order and swapped again at the end, so a colour code means the same in either
// mode. From 0x07, code 7 gives 0x70; code 31 then turns that back to 0x07, sets 0x04 and stores
// 0x40. A second 7 changes nothing.
void ApplyAttribute(AnsiEmulator& e, ScreenModel& screen, uint16_t p) {
    uint8_t a = screen.attr;
    if (e.reverse) a = SwapNibbles(a);
    switch (p) {
        case 0:
            e.reverse = false;
            a = 7;
            break;
        case 1:
            a |= 0x08;
            break;
        case 2:
        case 22:
            a &= ~0x08;
            break;
        case 4:
            a = (a & 0xF8) | 1;
            break;
        case 5:
            a |= 0x80;
            break;
        case 7:
            e.reverse = true;
            break;
        case 24:
            // Kept as the system has always shown it: the same red foreground as 31.
            a = (a & 0xF8) | 4;
            break;
        case 25:
            a &= ~0x80;
            break;
        case 27:
            e.reverse = false;
            break;
        default:
            if (p >= 30 && p <= 37) {
                a = (a & 0xF8) | kAnsiToPc[p - 30];
            } else if (p >= 40 && p <= 47) {
                // The mask keeps the foreground and the blink bit: code 44 on 0x07 gives 0x17.
                a = (a & 0x8F) | (kAnsiToPc[p - 40] << 4);
            }
            break;
    }
    if (e.reverse) a = SwapNibbles(a);
    screen.attr = a;
}

// A parameter left out is still 0 from the reset at the bracket, so it cannot be told from a
// written 0; both mean 1 here.
int CountOrOne(uint16_t p) {
    return p == 0 ? 1 : p;
}

void ClearDisplay(ScreenModel& screen, uint16_t mode) {
    const int x = WhereX(screen);
    const int y = WhereY(screen);
    const int width = WindowWidth(screen);
    // Mode 0 clears from the cursor's cell to the end, mode 1 from the start through the cursor's
    // cell. The cursor's own row is handled apart because only a part of it goes.
    switch (mode) {
        case 0:
            ClearWindowSpan(screen, y, x, width);
            for (int row = y + 1; row <= WindowHeight(screen); ++row) {
                ClearWindowSpan(screen, row, 1, width);
            }
            break;
        case 1:
            ClearWindowSpan(screen, y, 1, x);
            for (int row = 1; row < y; ++row) ClearWindowSpan(screen, row, 1, width);
            break;
        case 2:
            ClearWindow(screen);
            break;
        default:
            break;
    }
}

void ClearLine(ScreenModel& screen, uint16_t mode) {
    const int x = WhereX(screen);
    const int y = WhereY(screen);
    switch (mode) {
        case 0:
            ClearWindowSpan(screen, y, x, WindowWidth(screen));
            break;
        case 1:
            ClearWindowSpan(screen, y, 1, x - 1);
            break;
        case 2:
            ClearWindowSpan(screen, y, 1, WindowWidth(screen));
            break;
        default:
            break;
    }
}

void PrintByte(AnsiEmulator& e, ScreenModel& screen, uint8_t ch) {
    if (ch > 32) {
        ConsoleWrite(screen, ch);
    } else if (e.controlWriter) {
        e.controlWriter(ch);
    } else {
        ConsoleWrite(screen, ch);
    }
}

void FinalByte(AnsiEmulator& e, ScreenModel& screen, uint8_t ch) {
    // Back to plain text before the command runs, so the unknown ones end their sequence too.
    e.state = kNormal;
    const uint16_t p1 = e.params[1];
    const uint16_t p2 = e.params[2];
    switch (ch) {
        case 'm':
            // With no parameters at all the index is 1 and params[1] is 0, so a bare ESC [ m
            // resets the attribute.
            for (int i = 1; i <= std::min(e.index, kMaxParams); ++i) {
                ApplyAttribute(e, screen, e.params[i]);
            }
            break;
        case 'A':
            GotoXY(screen, WhereX(screen), std::max(1, WhereY(screen) - CountOrOne(p1)));
            break;
        case 'B':
            GotoXY(screen, WhereX(screen),
                   std::min(WindowHeight(screen), WhereY(screen) + CountOrOne(p1)));
            break;
        case 'C':
            GotoXY(screen, std::min(WindowWidth(screen), WhereX(screen) + CountOrOne(p1)),
                   WhereY(screen));
            break;
        case 'H':
        case 'f':
            // The row comes first in the sequence and the column second, the reverse of GotoXY:
            // ESC [ 5;10 H goes to column 10, row 5, and a bare ESC [ H to the top left corner.
            GotoXY(screen, std::min(WindowWidth(screen), CountOrOne(p2)),
                   std::min(WindowHeight(screen), CountOrOne(p1)));
            break;
        case 'J':
            ClearDisplay(screen, p1);
            break;
        case 'K':
            ClearLine(screen, p1);
            break;
        case 'L':
            // More lines than the window holds blank it all; the loop need not go further.
            for (int i = 0; i < std::min<int>(p1, WindowHeight(screen)); ++i) InsertLine(screen);
            break;
        case 'M':
            for (int i = 0; i < std::min<int>(p1, WindowHeight(screen)); ++i) DeleteLine(screen);
            break;
        // Listed so that these letters are swallowed; the default case would print them.
        case 'D':  // the cursor never moves left
        case '@':
        case 'P':
        case 'R':  // a position report is accepted and dropped
            break;
        case 'h':
        case 'l':
            // The parser drops a leading ? or =, so ESC [ ?25l arrives here with p1 = 25 and is
            // ignored.
            if (p1 <= 3) {
                // The stream owns only the window's rows: the rows below it (the SysOp's
                // status bar) stay out of its reach in the new mode too.
                const int top = screen.winTop;
                const int bottom = screen.winBottom;
                SetTextMode(screen, p1);
                SetWindow(screen, 1, top, ScreenWidth(screen), bottom);
                // Called last, so that the hook finds the new mode and the window already in
                // place.
                if (e.modeSwitched) e.modeSwitched();
            }
            break;
        case 'n':
            if (p1 == 6 && e.statusReport) {
                e.statusReport("\x1b[" + std::to_string(WhereY(screen)) + ";" +
                               std::to_string(WhereX(screen)) + "R");
            }
            break;
        case 'p':
            // The hook gets the strings with their quote marks and run together, without the
            // numeric parameters.
            if (e.keyRedefinition) e.keyRedefinition(e.quoted);
            break;
        case 's':
            e.savedX = WhereX(screen);
            e.savedY = WhereY(screen);
            break;
        case 'u':
            // Before any save the position is 0,0, which GotoXY refuses.
            GotoXY(screen, e.savedX, e.savedY);
            break;
        default:
            // An unknown command byte is shown as text, and a control byte that cuts a sequence
            // short still takes effect.
            PrintByte(e, screen, ch);
            break;
    }
}

void DefaultControlWriter(AnsiEmulator& e, ScreenModel& screen, uint8_t ch) {
    switch (ch) {
        case 7:
            if (e.tone) e.tone(500, 50);
            break;
        case 8:
            // Step back, blank the cell, step back again. In column 1 the byte is dropped.
            if (WhereX(screen) >= 2) {
                ConsoleWrite(screen, 8);
                ConsoleWrite(screen, ' ');
                ConsoleWrite(screen, 8);
            }
            break;
        case 9:
            // Tab stops at 9, 17, ..., 73. A window narrower than the stop ends the move at
            // its last column instead of waiting for a column it can never reach.
            if (WhereX(screen) < kLastTabColumn) {
                int x = WhereX(screen);
                // Moves at least one column, so a cursor already on a stop goes to the next: 9 to
                // 17. In a window 40 wide, column 35 aims for 41 and ends at 40.
                do {
                    ++x;
                } while ((x - 1) % 8 != 0);
                GotoXY(screen, std::min(x, WindowWidth(screen)), WhereY(screen));
            }
            break;
        default:
            ConsoleWrite(screen, ch);
            break;
    }
}

}  // namespace

// Resets the parser and replaces all hooks but modeSwitched, which keeps whatever its owner
// installed.
void InitAnsiEmulator(AnsiEmulator& e, ScreenModel& screen, LocalKeyQueue& keys, int& bellCount) {
    e.state = kNormal;
    std::fill(std::begin(e.params), std::end(e.params), 0);
    e.index = 1;
    e.quoteChar = 0;
    e.quoted.clear();
    e.reverse = false;
    e.savedX = 0;
    e.savedY = 0;
    AnsiEmulator* self = &e;
    ScreenModel* s = &screen;
    e.controlWriter = [self, s](uint8_t ch) { DefaultControlWriter(*self, *s, ch); };
    e.statusReport = [&keys](const std::string& report) { StuffKeys(keys, report); };
    e.keyRedefinition = [](const std::string&) {};
    e.tone = [&bellCount](int, int) { ++bellCount; };
}

void AnsiPutChar(AnsiEmulator& e, ScreenModel& screen, uint8_t ch) {
    // Checked ahead of the state, so an ESC abandons an unfinished sequence, even inside a quoted
    // string, and starts a new one.
    if (ch == kEsc) {
        e.state = kAfterEsc;
        return;
    }
    switch (e.state) {
        case kNormal:
            PrintByte(e, screen, ch);
            return;
        case kAfterEsc:
            if (ch == '[') {
                e.quoted.clear();
                e.index = 1;
                std::fill(std::begin(e.params), std::end(e.params), 0);
                e.state = kAfterBracket;
            } else {
                // The ESC itself is lost and only the byte after it is printed.
                e.state = kNormal;
                PrintByte(e, screen, ch);
            }
            return;
        case kAfterBracket:
        case kExpectParam:
        case kAfterField:
            if (e.state == kAfterBracket && (ch == '=' || ch == '?')) {
                e.state = kExpectParam;
            } else if (e.state == kAfterField && ch == ';') {
                NextParam(e);
                e.state = kExpectParam;
            } else if (IsDigit(ch)) {
                // Assigns instead of adding on, since a first digit starts the number afresh. In
                // ESC [ 1;31m the 1 fills slot 1, the semicolon moves to slot 2, and 3 then 1 make
                // 31 there; m applies both in turn.
                CurrentParam(e) = ch - '0';
                e.state = kInNumber;
            } else if (ch == ';') {
                // An empty field keeps its 0: ESC [ ;5H leaves the row at 0, taken as 1, and sets
                // column 5.
                NextParam(e);
                e.state = kExpectParam;
            } else if (ch == '"' || ch == '\'') {
                e.quoteChar = static_cast<char>(ch);
                if (e.quoted.size() < kMaxQuoted) e.quoted += static_cast<char>(ch);
                e.state = kInQuote;
            } else {
                FinalByte(e, screen, ch);
            }
            return;
        case kInQuote:
            if (e.quoted.size() < kMaxQuoted) e.quoted += static_cast<char>(ch);
            // Only the kind of quote that opened the string closes it, so the other kind can stand
            // inside.
            if (ch == static_cast<uint8_t>(e.quoteChar)) e.state = kAfterField;
            return;
        case kInNumber:
            if (IsDigit(ch)) {
                uint16_t& p = CurrentParam(e);
                // Large numbers wrap at 16 bits: 65537 becomes 1.
                p = static_cast<uint16_t>(p * 10 + (ch - '0'));
            } else if (ch == ';') {
                NextParam(e);
                e.state = kAfterField;
            } else {
                FinalByte(e, screen, ch);
            }
            return;
        default:
            // Only reachable when someone set the state field to nonsense.
            e.state = kNormal;
            PrintByte(e, screen, ch);
            return;
    }
}

}  // namespace ballotix
