/*
 * Feeds byte strings to the ANSI emulator one byte at a time and checks what they leave behind:
 * text, colours and cursor on the screen model, replies in the keyboard queue, and calls to the
 * hooks. The fixture ties one emulator to one screen, queue and bell counter, and limits the
 * window to rows 1 to 23 so that a leak into the status rows shows. Most table tests initialise
 * the emulator again for each case, because an unfinished sequence, reverse video or a saved
 * cursor would otherwise carry over. That does not give a fresh screen, so the tests set the
 * colour, cursor or contents they start from themselves.
 */
#include "term/ansi_emulator.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace ballotix {
namespace {

// The door's layout: the emulation drives rows 1..23, rows 24 and 25 hold the status bar.
struct AnsiFixture : ::testing::Test {
    ScreenModel screen;
    LocalKeyQueue keys;
    // Handed to the emulator by the constructor and counted up there, so a test reads the number
    // of bells straight from here.
    int bells = 0;
    AnsiEmulator ansi;

    AnsiFixture() {
        InitAnsiEmulator(ansi, screen, keys, bells);
        SetWindow(screen, 1, 1, 80, 23);
    }
    void Feed(std::string_view bytes) {
        // The cast matters for bytes from 0x80 up, which are negative where char is signed.
        for (char c : bytes) AnsiPutChar(ansi, screen, static_cast<uint8_t>(c));
    }
    // Rows 1..23 filled with a letter per row ('a' for row 1), the status rows with 'S'.
    void FillScreen() {
        // Writes the cells directly, past the window's limits, so the status rows are filled as
        // well and the cursor stays put. Row 23 gets 'w'.
        for (int y = 1; y <= kScreenRows; ++y) {
            const char letter = y <= 23 ? static_cast<char>('a' + y - 1) : 'S';
            for (int x = 1; x <= kScreenColumns; ++x) {
                CellAt(screen, x, y) = ScreenCell{static_cast<uint8_t>(letter), 7};
            }
        }
    }
    std::string TakeKeys() {
        // Empties the queue, so a second call returns just what was typed since the first.
        std::string typed;
        while (LocalKeyWaiting(keys)) typed += static_cast<char>(ReadLocalKey(keys));
        return typed;
    }
};

std::string Full(char letter) {
    return std::string(kScreenColumns, letter);
}

TEST_F(AnsiFixture, AttributeSequences) {
    struct Case {
        const char* bytes;
        uint8_t attr;
    };
    // The attribute byte has the foreground in bits 0 to 2, intensity in bit 3, the background in
    // bits 4 to 6 and blink in bit 7. ANSI counts red as 1 and blue as 4, the PC the other way
    // round, so 31 gives 4 and 44 gives 0x10. For 0;43;31 that makes 0x60 + 4 = 0x64. With 7;1 the
    // intensity turns 0x07 into 0x0F before the halves swap to 0xF0. Ten parameters are kept: in
    // the long case the 1 replaces the 5, so there is intensity but no blink.
    const std::vector<Case> cases = {
        {"\x1b[1;44m\x1b[m", 0x07},             // empty parameter list resets
        {"\x1b[1;m", 0x07},                     // intensity, then the empty 0 resets
        {"\x1b[0;1m", 0x0F},                    //
        {"\x1b[1;22m", 0x07},                   //
        {"\x1b[1;2m", 0x07},                    //
        {"\x1b[4m", 0x01},                      // "underline" is blue on a PC
        {"\x1b[5m", 0x87},                      //
        {"\x1b[5;25m", 0x07},                   //
        {"\x1b[24m", 0x04},                     // kept as red foreground, like 31
        {"\x1b[0;0;31m", 0x04},                 // RED
        {"\x1b[0;1;31m", 0x0C},                 // LRED
        {"\x1b[5;35m", 0x85},                   // BMAGENTA keeps background
        {"\x1b[0;43;31m", 0x64},                // BACKYELLOW
        {"\x1b[1;44m\x1b[1;33m", 0x1E},         // LYELLOW keeps the blue background
        {"\x1b[1m\x1b[30m", 0x08},              // GREY: dark grey with intensity on
        {"\x1b[1;37;45m\x1b[0;44m", 0x17},      // BACKBLUE
        {"\x1b[7m", 0x70},                      // reverse swaps at once
        {"\x1b[7m\x1b[31m", 0x40},              // red lands in the background
        {"\x1b[7m\x1b[31m\x1b[27m", 0x04},      // and 27 brings it to the front
        {"\x1b[7;1m", 0xF0},                    // intensity applied before the swap
        {"\x1b[7m\x1b[0m", 0x07},               //
        {"\x1b[7m\x1b[7m", 0x70},               // a second 7 changes nothing
        {"\x1b[65567m", 0x04},                  // 65567 wraps to 31
        {"\x1b[0;0;0;0;0;0;0;0;0;5;1m", 0x0F},  // the 11th overwrites the 10th
        {"\x1b[38m\x1b[99m\x1b[49m", 0x07},     // unknown parameters do nothing
        {"\x1b[31\x1b[1m", 0x0F},               // ESC inside a sequence starts anew
        {"\x1b[\"31\x1b[1m", 0x0F},             // also inside a quoted string
        {"\x1b[?1m", 0x0F},                     // a leading marker is skipped
        {"\x1b[1;;4m", 0x01},                   // 1, an empty 0 that resets, then 4
    };
    for (const Case& c : cases) {
        InitAnsiEmulator(ansi, screen, keys, bells);
        // The colour belongs to the screen, not to the emulator, so the previous case's colour has
        // to be reset separately.
        screen.attr = 7;
        Feed(c.bytes);
        EXPECT_EQ(screen.attr, c.attr) << testing::PrintToString(std::string(c.bytes));
        // A sequence that ended too early would show its remaining bytes as text here.
        EXPECT_EQ(RowText(screen, 1), "") << "nothing printed";
    }
}

TEST_F(AnsiFixture, CursorMovesStayInTheWindow) {
    struct Case {
        const char* bytes;
        int x, y;
    };
    // Sequences give the row first, the expected values the column first: after 3;10H the cursor
    // is at x 10, y 3. Moves are cut off at the window: 9B from row 20 would reach 29 and stops at
    // 23.
    const std::vector<Case> cases = {
        {"\x1b[3;10H\x1b[5A", 10, 1},   // stops at row 1
        {"\x1b[3;10H\x1b[A", 10, 2},    // 0 means 1
        {"\x1b[3;10H\x1b[0A", 10, 2},   //
        {"\x1b[20;4H\x1b[9B", 4, 23},   // stops at the window's last row
        {"\x1b[20;4H\x1b[B", 4, 21},    //
        {"\x1b[2;10H\x1b[75C", 80, 2},  // stops at the last column
        {"\x1b[2;10H\x1b[C", 11, 2},    //
        {"\x1b[2;10H\x1b[5D", 10, 2},   // never moves left
        {"\x1b[99;99H", 80, 23},        // bottom right of the window
        {"\x1b[5;7f", 7, 5},            //
        {"\x1b[H", 1, 1},               //
        {"\x1b[0;0H", 1, 1},            //
        {"\x1b[12H", 1, 12},            // column defaults to 1
        {"\x1b[;12H", 12, 1},           //
        {"\x1b[u", 1, 1},               // nothing saved yet: no move
        {"\x1b[5;7H\x1b[s\x1b[1;1H\x1b[u", 7, 5},
    };
    for (const Case& c : cases) {
        // Also forgets a saved position, which the case that restores without saving depends on.
        InitAnsiEmulator(ansi, screen, keys, bells);
        // A known start for the sequences that do not place the cursor themselves before moving
        // it.
        GotoXY(screen, 1, 1);
        Feed(c.bytes);
        EXPECT_EQ(WhereX(screen), c.x) << testing::PrintToString(std::string(c.bytes));
        EXPECT_EQ(WhereY(screen), c.y) << testing::PrintToString(std::string(c.bytes));
    }
}

TEST_F(AnsiFixture, PlainBytesAndStrayFinals) {
    struct Case {
        const char* bytes;
        std::string row1;
        int x;
    };
    // The expected x is one more than the number of characters printed. The form feed strings are
    // split in two because b is a hex digit and would otherwise be read as part of the escape.
    const std::vector<Case> cases = {
        {"\x1bxy", "xy", 3},  // ESC + non-[ prints that byte, the ESC is dropped
        {"\x1b", "", 1},      // a lone ESC prints nothing
        {"a\x0c"
         "b",
         "a\x0c"
         "b",
         4},                         // form feed is a character
        {"\x1b[5z", "z", 2},         // unknown final byte is printed
        {"\x1b[5;5R", "", 1},        // a position report is dropped
        {"\x1b[3@\x1b[2P", "", 1},   // ignored
        {"\x1b[\"abc\"q", "q", 2},   // the quoted text is not shown
        {"\x1b[12\x7f", "\x7f", 2},  // DEL as final byte is printed
        {"\x80\xc4\xdb", "\x80\xc4\xdb", 4},
    };
    for (const Case& c : cases) {
        InitAnsiEmulator(ansi, screen, keys, bells);
        // Removes the previous case's text and puts the cursor back in column 1, where the
        // expected positions count from.
        ClearWindow(screen);
        Feed(c.bytes);
        EXPECT_EQ(RowText(screen, 1), c.row1) << testing::PrintToString(std::string(c.bytes));
        EXPECT_EQ(WhereX(screen), c.x) << testing::PrintToString(std::string(c.bytes));
    }
}

TEST_F(AnsiFixture, SequenceSplitAcrossCalls) {
    // The parameter 31 is cut between its digits, so the number has to be built up from one call
    // to the next. The last piece holds both the final byte and the first character to print in
    // the new colour.
    for (std::string_view piece : {"\x1b", "[", "1;", "3", "1", "mX"}) Feed(piece);
    EXPECT_EQ(CellAt(screen, 1, 1).ch, 'X');
    EXPECT_EQ(CellAt(screen, 1, 1).attr, 0x0C);
}

TEST_F(AnsiFixture, EraseInDisplayAndLine) {
    struct Case {
        const char* bytes;
        std::vector<std::string> rows;  // rows 1..3 and 23
    };
    const std::string b = Full('b');
    // The cursor is at column 5 of row 2. Erasing forward starts at the cursor and leaves columns
    // 1 to 4. Backward the two commands differ: 1J blanks five columns, the cursor's own included,
    // while 1K blanks four and keeps it. Parameters above 2 erase nothing.
    const std::vector<Case> cases = {
        {"J", {Full('a'), "bbbb", "", ""}},
        {"0J", {Full('a'), "bbbb", "", ""}},
        {"1J", {"", "     " + b.substr(5), Full('c'), Full('w')}},
        {"2J", {"", "", "", ""}},
        {"3J", {Full('a'), b, Full('c'), Full('w')}},
        {"K", {Full('a'), "bbbb", Full('c'), Full('w')}},
        {"1K", {Full('a'), "    " + b.substr(4), Full('c'), Full('w')}},
        {"2K", {Full('a'), "", Full('c'), Full('w')}},
        {"5K", {Full('a'), b, Full('c'), Full('w')}},
    };
    for (const Case& c : cases) {
        // The previous case may have erased rows, so each one starts from a full screen.
        FillScreen();
        InitAnsiEmulator(ansi, screen, keys, bells);
        // Places the cursor and leaves a second sequence open, which the bytes of the case then
        // complete.
        Feed("\x1b[2;5H\x1b[");
        Feed(c.bytes);
        const std::string name = testing::PrintToString(std::string(c.bytes));
        EXPECT_EQ(RowText(screen, 1), c.rows[0]) << name;
        EXPECT_EQ(RowText(screen, 2), c.rows[1]) << name;
        EXPECT_EQ(RowText(screen, 3), c.rows[2]) << name;
        EXPECT_EQ(RowText(screen, 23), c.rows[3]) << name;
        EXPECT_EQ(RowText(screen, 24), Full('S')) << name;
        // Clearing the whole window is the one case here that also moves the cursor, to the top
        // left.
        const bool homes = std::string(c.bytes) == "2J";
        EXPECT_EQ(WhereX(screen), homes ? 1 : 5) << name;
        EXPECT_EQ(WhereY(screen), homes ? 1 : 2) << name;
    }
}

TEST_F(AnsiFixture, InsertAndDeleteLines) {
    struct Case {
        const char* bytes;
        std::vector<std::string> rows;  // rows 2..5, 22, 23
    };
    // Inserting two lines at row 2 pushes the rest down: row 22 then shows 't' from row 20, and
    // 'v' and 'w' drop off at row 23. Deleting two pulls 'd' up to row 2 and leaves rows 22 and 23
    // blank. A count of 999 empties the 22 rows from the cursor to the end of the window and goes
    // no further.
    const std::vector<Case> cases = {
        {"2L", {"", "", Full('b'), Full('c'), Full('t'), Full('u')}},
        {"L",
         {Full('b'), Full('c'), Full('d'), Full('e'), Full('v'), Full('w')}},  // no count: none
        {"0L", {Full('b'), Full('c'), Full('d'), Full('e'), Full('v'), Full('w')}},
        {"2M", {Full('d'), Full('e'), Full('f'), Full('g'), "", ""}},
        {"0M", {Full('b'), Full('c'), Full('d'), Full('e'), Full('v'), Full('w')}},
        {"999M", {"", "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        FillScreen();
        InitAnsiEmulator(ansi, screen, keys, bells);
        Feed("\x1b[2;5H\x1b[");
        Feed(c.bytes);
        const std::string name = c.bytes;
        // In the same order as the expected rows of each case. Rows 22 and 23 show what happens at
        // the bottom edge of the window.
        const int rows[] = {2, 3, 4, 5, 22, 23};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(RowText(screen, rows[i]), c.rows[i]) << name;
        // The row above the cursor and the two status rows lie outside the part that moves.
        EXPECT_EQ(RowText(screen, 1), Full('a')) << name;
        EXPECT_EQ(RowText(screen, 24), Full('S')) << name;
        EXPECT_EQ(RowText(screen, 25), Full('S')) << name;
    }
}

TEST_F(AnsiFixture, StatusReportIsTypedIntoTheKeyboardBuffer) {
    Feed("\x1b[5;12H\x1b[6n");
    // The reply gives row, then column, and arrives as if typed, so a program reads it from the
    // keyboard.
    EXPECT_EQ(TakeKeys(), "\x1b[5;12R");
    // Neither a 5 nor a missing parameter asks for the position, so nothing may be typed.
    Feed("\x1b[5n\x1b[n");
    EXPECT_FALSE(LocalKeyWaiting(keys));
    EXPECT_EQ(RowText(screen, 5), "") << "the request prints nothing";
}

TEST_F(AnsiFixture, StatusReportIsRelativeToTheWindow) {
    // The window's top left is column 11, row 3. Row 4, column 6 of the window is therefore row 6,
    // column 16 of the screen, and the reply must still say 4;6.
    SetWindow(screen, 11, 3, 40, 20);
    Feed("\x1b[4;6H\x1b[6n");
    EXPECT_EQ(TakeKeys(), "\x1b[4;6R");
}

TEST_F(AnsiFixture, StatusReportStopsAtAFullKeyboardBuffer) {
    // Ten keys leave five places free, as the buffer holds 15.
    StuffKeys(keys, "0123456789");
    Feed("\x1b[5;12H\x1b[6n");  // seven more keys, five fit
    // The last two characters of the reply, 2 and R, are lost. They are not held back until there
    // is room, or the next reply would start with them.
    EXPECT_EQ(TakeKeys(), "0123456789\x1b[5;1");
    // The ring works on after wrapping round.
    Feed("\x1b[6n");
    EXPECT_EQ(TakeKeys(), "\x1b[5;12R");
}

TEST_F(AnsiFixture, QuotedTextReachesTheKeyRedefinitionHook) {
    std::vector<std::string> got;
    // The text arrives with its quotes, while the numbers around it are left out.
    ansi.keyRedefinition = [&](const std::string& text) { got.push_back(text); };
    Feed("\x1b[0;\"dir\";13p");
    // A string ends at the kind of quote that opened it, so the double quote inside is ordinary
    // text.
    Feed("\x1b['a\"b'p");
    // Without quoted text the hook is still called, with an empty string.
    Feed("\x1b[p");
    // The opening quote counts towards the limit: one quote and 254 x's make 255. The rest is
    // dropped, but the sequence still ends at its p.
    Feed("\x1b[\"" + std::string(300, 'x') + "\"p");
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], "\"dir\"");
    EXPECT_EQ(got[1], "'a\"b'");
    EXPECT_EQ(got[2], "");
    EXPECT_EQ(got[3], "\"" + std::string(254, 'x'));  // kept to 255 characters
    EXPECT_EQ(RowText(screen, 1), "");
}

TEST_F(AnsiFixture, TabStops) {
    struct Case {
        int from, to;
    };
    // Stops lie eight columns apart, at 1, 9, 17 and so on up to 73. Column 70 still reaches 73,
    // but from 71 a tab leaves the cursor where it is.
    const std::vector<Case> cases = {{1, 9},   {2, 9},   {8, 9},   {9, 17}, {64, 65},
                                     {65, 73}, {70, 73}, {71, 71}, {75, 75}};
    for (const Case& c : cases) {
        // On a filled row, a tab that moved by writing blanks would leave a gap.
        FillScreen();
        GotoXY(screen, c.from, 2);
        Feed("\t");
        EXPECT_EQ(WhereX(screen), c.to) << "from " << c.from;
        EXPECT_EQ(RowText(screen, 2), Full('b')) << "a tab writes nothing";
    }
}

TEST_F(AnsiFixture, TabInANarrowWindowStopsAtItsEdge) {
    // Mode 1 has 40 columns. From 35 the next stop would be 41, so the cursor ends on the last
    // column.
    SetTextMode(screen, 1);
    GotoXY(screen, 35, 1);
    Feed("\t");
    EXPECT_EQ(WhereX(screen), 40);
}

TEST_F(AnsiFixture, BackspaceErasesToTheLeft) {
    // After two letters the cursor is in column 3. The backspace steps to column 2 and blanks it,
    // so the b goes and the a stays.
    Feed("ab\b");
    EXPECT_EQ(RowText(screen, 1), "a");
    EXPECT_EQ(WhereX(screen), 2);
    Feed("\b");
    EXPECT_EQ(RowText(screen, 1), "");
    EXPECT_EQ(WhereX(screen), 1);
    Feed("\b");  // column 1: nothing
    EXPECT_EQ(WhereX(screen), 1);
    FillScreen();
    // Column 1 of a row with another above it, to show that the cursor does not climb and erase
    // the end of row 1.
    GotoXY(screen, 1, 2);
    Feed("\b");
    EXPECT_EQ(RowText(screen, 2), Full('b'));
    EXPECT_EQ(RowText(screen, 1), Full('a')) << "no wrap to the line above";
}

TEST_F(AnsiFixture, BellSoundsTheToneOnly) {
    std::vector<std::pair<int, int>> tones;
    // No tone hook is set yet, and the bell is counted.
    Feed("a\a");
    EXPECT_EQ(bells, 1);
    ansi.tone = [&](int hz, int ms) { tones.emplace_back(hz, ms); };
    Feed("\a");
    ASSERT_EQ(tones.size(), 1u);
    // The hook gets the pitch in hertz first, then the length in milliseconds.
    EXPECT_EQ(tones[0], std::make_pair(500, 50));
    EXPECT_EQ(RowText(screen, 1), "a");
    // The a put the cursor in column 2. Neither bell moved it or printed anything.
    EXPECT_EQ(WhereX(screen), 2);
}

TEST_F(AnsiFixture, TextWrapsAndScrollsAboveTheStatusRows) {
    FillScreen();
    // X and Y fill columns 79 and 80 of the last window row. Z comes after the first scroll, at
    // the start of row 23, and W after the second.
    Feed("\x1b[23;79HXYZ\r\nW");
    // Two scrolls bring row 3 to the top. The status rows below the window must not take part.
    EXPECT_EQ(RowText(screen, 1), Full('c'));
    // Two scrolls: one from the wrap after Y, one from the LF.
    EXPECT_EQ(RowText(screen, 21), Full('w').substr(0, 78) + "XY");
    EXPECT_EQ(RowText(screen, 22), "Z");
    EXPECT_EQ(RowText(screen, 23), "W");
    EXPECT_EQ(RowText(screen, 24), Full('S'));
    EXPECT_EQ(RowText(screen, 25), Full('S'));
    EXPECT_EQ(WhereX(screen), 2);
    EXPECT_EQ(WhereY(screen), 23);
}

TEST_F(AnsiFixture, TextModes) {
    struct Case {
        const char* bytes;
        int mode;
    };
    // Both h and l switch to the mode their parameter names, and a missing parameter counts as 0.
    // The 7 and the 25 name no text mode and leave mode 3 as it is.
    const std::vector<Case> cases = {
        {"\x1b[0h", 0}, {"\x1b[1l", 1}, {"\x1b[=2h", 2},
        {"\x1b[h", 0},  {"\x1b[7h", 3}, {"\x1b[?25l", 3},  // cursor hiding is no mode switch
    };
    for (const Case& c : cases) {
        // The previous case may have left a 40-column mode. The window is set after the mode, so
        // that it applies to the 80-column screen.
        SetTextMode(screen, 3);
        SetWindow(screen, 1, 1, 80, 23);
        ConsoleWriteText(screen, "keep");
        Feed(c.bytes);
        const std::string name = testing::PrintToString(std::string(c.bytes));
        EXPECT_EQ(screen.textMode, c.mode) << name;
        // Switching the mode clears the screen, so the text survives just where no switch took
        // place.
        EXPECT_EQ(RowText(screen, 1), c.mode == 3 ? "keep" : "") << name;
        EXPECT_EQ(ScreenWidth(screen), c.mode <= 1 ? 40 : 80) << name;
    }
}

TEST_F(AnsiFixture, ControlWriterHookReceivesControlBytesOnly) {
    std::string got;
    ansi.controlWriter = [&](uint8_t ch) { got += static_cast<char>(ch); };
    // The space goes to the hook along with CR, LF and the byte 1, while the letters, the "!" and
    // the z after the unknown sequence are printed. The bytes of the sequence itself do not reach
    // the hook.
    Feed("a b\r\n\x01!\x1b[5z");
    EXPECT_EQ(got, std::string(" \r\n\x01"));
    // With the hook set, the screen does not act on those bytes: the space leaves no gap between a
    // and b, and CR LF does not start a new row.
    EXPECT_EQ(RowText(screen, 1), "ab!z");
}

}  // namespace
}  // namespace ballotix
