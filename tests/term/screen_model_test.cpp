/*
 * Checks an in-memory text screen through its window, cursor and attribute, which free functions
 * change on a shared ScreenModel. Many tests first fill the screen with a letter per row, so that
 * a write or scroll that leaves the window shows up as a changed letter. Two coordinate systems
 * are in play: GotoXY, WhereX and WhereY count from the window's corner, while CellAt, RowText and
 * the cursorX and cursorY fields count from the screen's.
 */
#include "term/screen_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ballotix {
namespace {

// Fills every screen row with one letter, 'A' for row 1, 'B' for row 2 ..., in attribute 7.
void FillScreen(ScreenModel& s) {
    for (int y = 1; y <= kScreenRows; ++y) {
        for (int x = 1; x <= kScreenColumns; ++x) {
            // Row 25, the last one, gets 'Y'.
            CellAt(s, x, y) = ScreenCell{static_cast<uint8_t>('A' + y - 1), 7};
        }
    }
}

// A whole row as FillScreen leaves it, for rows that must be untouched or moved as a unit.
std::string Row(char letter) {
    return std::string(kScreenColumns, letter);
}

TEST(ScreenModel, WritesWrapAndScrollInsideTheWindowOnly) {
    ScreenModel s;
    FillScreen(s);
    SetWindow(s, 5, 3, 10, 4);  // 6 columns, 2 rows
    // Differs from the fill's attribute 7, so cells written through the window can be told from
    // old ones.
    s.attr = 0x1E;
    ConsoleWriteText(s, "abcdefghijklmnopq");
    // "abcdef" went to row 3, "ghijkl" to row 4, then "mnopq" scrolled the window up.
    EXPECT_EQ(RowText(s, 1), Row('A'));
    EXPECT_EQ(RowText(s, 2), Row('B'));
    // Columns 1 to 4 and 11 to 80 lie outside the window and keep their C; only the six columns
    // between them scrolled.
    EXPECT_EQ(RowText(s, 3), "CCCCghijklCCCC" + std::string(66, 'C'));
    EXPECT_EQ(RowText(s, 4), "DDDDmnopq DDDD" + std::string(66, 'D'));
    EXPECT_EQ(RowText(s, 5), Row('E'));
    EXPECT_EQ(CellAt(s, 9, 4).attr, 0x1E);
    // Blanks brought in by a scroll take the current attribute, not that of the cells they
    // replace.
    EXPECT_EQ(CellAt(s, 10, 4).attr, 0x1E);  // the blank line of the scroll
    EXPECT_EQ(CellAt(s, 11, 4).attr, 7);
    // Five letters were written on the last line, so the cursor is in window column 6, which is
    // screen column 10.
    EXPECT_EQ(WhereX(s), 6);
    EXPECT_EQ(WhereY(s), 2);
}

TEST(ScreenModel, LastColumnWrapsAtOnceAndScrollsAtTheBottom) {
    ScreenModel s;
    FillScreen(s);
    SetWindow(s, 1, 1, 80, 23);
    GotoXY(s, 80, 23);
    ConsoleWrite(s, 'X');
    // The cursor went to the start of a fresh bottom line: the window scrolled by one.
    EXPECT_EQ(WhereX(s), 1);
    EXPECT_EQ(WhereY(s), 23);
    EXPECT_EQ(RowText(s, 1), Row('B'));
    // Row 23 held W; it moved up to row 22 with the X just written in its last column.
    EXPECT_EQ(RowText(s, 22), Row('W').substr(0, 79) + "X");
    // RowText leaves out trailing blanks, so an empty row reads as an empty string.
    EXPECT_EQ(RowText(s, 23), "");
    // These are the fill letters of rows 24 and 25, below the window, not the X that was written.
    EXPECT_EQ(RowText(s, 24), Row('X'));
    EXPECT_EQ(RowText(s, 25), Row('Y'));
}

TEST(ScreenModel, ControlBytes) {
    struct Case {
        const char* name;
        std::string text;
        int x, y;
        std::string row1, row2;
    };
    // Only CR, LF, BS and BEL act as controls; form feed and ESC take up a cell like a letter. LF
    // moves down without going back to column 1: after "abc\n" the X lands in column 4 and leaves
    // the cursor in column 5.
    const std::vector<Case> cases = {
        {"CR returns to column 1", "abc\rX", 2, 1, "Xbc", ""},
        {"LF keeps the column", "abc\nX", 5, 2, "abc", "   X"},
        {"BS moves left without erasing", "abc\b\bX", 3, 1, "aXc", ""},
        {"BS stops at column 1", "\b\bX", 2, 1, "X", ""},
        {"BEL shows nothing", "a\ab", 3, 1, "ab", ""},
        {"form feed is a character", "a\fb", 4, 1, "a\fb", ""},
        {"ESC is a character", "\x1b", 2, 1, "\x1b", ""},
    };
    for (const Case& c : cases) {
        ScreenModel s;
        ConsoleWriteText(s, c.text);
        EXPECT_EQ(WhereX(s), c.x) << c.name;
        EXPECT_EQ(WhereY(s), c.y) << c.name;
        EXPECT_EQ(RowText(s, 1), c.row1) << c.name;
        EXPECT_EQ(RowText(s, 2), c.row2) << c.name;
    }
}

TEST(ScreenModel, LineOperationsStayInsideTheWindow) {
    struct Case {
        const char* name;
        std::function<void(ScreenModel&)> op;
        std::vector<std::string> rows;  // screen rows 2..6, columns 1..12
    };
    // Inserting pushes the window's last line out, and deleting leaves a blank line at its bottom.
    // Clearing to the end of the line includes the cursor's own cell, so only column 4 of the
    // window's first row keeps its C.
    const std::vector<Case> cases = {
        {"insert line",
         InsertLine,
         {"BBBBBBBBBBBB", "CCC    CCCCC", "DDDCCCCDDDDD", "EEEEEEEEEEEE", "FFFFFFFFFFFF"}},
        {"delete line",
         DeleteLine,
         {"BBBBBBBBBBBB", "CCCDDDDCCCCC", "DDD    DDDDD", "EEEEEEEEEEEE", "FFFFFFFFFFFF"}},
        {"clear to end of line",
         ClearToEndOfLine,
         {"BBBBBBBBBBBB", "CCCC   CCCCC", "DDDDDDDDDDDD", "EEEEEEEEEEEE", "FFFFFFFFFFFF"}},
        {"clear window",
         ClearWindow,
         {"BBBBBBBBBBBB", "CCC    CCCCC", "DDD    DDDDD", "EEEEEEEEEEEE", "FFFFFFFFFFFF"}},
    };
    for (const Case& c : cases) {
        ScreenModel s;
        FillScreen(s);
        SetWindow(s, 4, 3, 7, 4);  // columns 4..7 of rows 3..4
        // Relative to the window: this is screen column 5 of row 3.
        GotoXY(s, 2, 1);
        c.op(s);
        // Rows 2, 5 and 6 lie outside the window and show that nothing spilled over.
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(RowText(s, i + 2).substr(0, 12), c.rows[i]) << c.name << ", row " << i + 2;
        }
    }
}

TEST(ScreenModel, WindowAndCursorRefuseWhatDoesNotFit) {
    ScreenModel s;
    SetWindow(s, 1, 1, 80, 23);
    GotoXY(s, 5, 6);
    SetWindow(s, 0, 1, 80, 23);  // left of the screen
    SetWindow(s, 1, 1, 81, 23);  // right of it
    SetWindow(s, 10, 5, 9, 23);  // left beyond right
    SetWindow(s, 1, 1, 80, 26);  // below it
    EXPECT_EQ(s.winBottom, 23);
    // An accepted SetWindow moves the cursor to the window's corner, so the unchanged column shows
    // that the refused calls did not touch the cursor either.
    EXPECT_EQ(WhereX(s), 5);
    GotoXY(s, 81, 1);
    // Row 24 exists on the screen but not in the 23-row window.
    GotoXY(s, 1, 24);
    // Refused as a whole: the valid row 3 is not taken over when the column is bad.
    GotoXY(s, 0, 3);
    EXPECT_EQ(WhereX(s), 5);
    EXPECT_EQ(WhereY(s), 6);
    SetWindow(s, 11, 2, 20, 5);
    EXPECT_EQ(s.cursorX, 11);
    EXPECT_EQ(s.cursorY, 2);
    // Both edges count: 20 - 11 + 1 = 10 columns and 5 - 2 + 1 = 4 rows.
    EXPECT_EQ(WindowWidth(s), 10);
    EXPECT_EQ(WindowHeight(s), 4);
}

TEST(ScreenModel, CursorSetOutsideTheWindowIsBroughtBackBeforeWriting) {
    ScreenModel s;
    SetWindow(s, 1, 1, 80, 23);
    // Setting the fields directly bypasses the check in GotoXY, so the write itself has to pull
    // the cursor to the nearest cell of the window: column 200 becomes 80, and row 30 below
    // becomes 23.
    s.cursorX = 200;
    s.cursorY = 5;
    ConsoleWrite(s, 'Z');
    EXPECT_EQ(CellAt(s, 80, 5).ch, 'Z');
    s.cursorX = 3;
    s.cursorY = 30;
    ConsoleWrite(s, 'Q');
    EXPECT_EQ(CellAt(s, 3, 23).ch, 'Q');
    EXPECT_EQ(RowText(s, 24), "");
}

TEST(ScreenModel, TextModesSetWidthAndResetTheConsole) {
    for (int mode : {0, 1, 2, 3}) {
        ScreenModel s;
        // Window, attribute and text are changed first, so that the reset of each can be seen.
        SetWindow(s, 1, 1, 80, 23);
        s.attr = 0x4F;
        ConsoleWriteText(s, "junk");
        SetTextMode(s, mode);
        const int width = mode <= 1 ? 40 : 80;
        EXPECT_EQ(ScreenWidth(s), width) << mode;
        EXPECT_EQ(s.winRight, width) << mode;
        EXPECT_EQ(s.winBottom, kScreenRows) << mode;
        EXPECT_EQ(s.attr, 7) << mode;
        EXPECT_EQ(RowText(s, 1), "") << mode;
        // One character more than the row holds, so the n shows where the line wraps: after 40
        // columns in modes 0 and 1, after 80 in modes 2 and 3.
        ConsoleWriteText(s, std::string(width, 'w') + "n");
        EXPECT_EQ(RowText(s, 1), std::string(width, 'w')) << mode;
        EXPECT_EQ(RowText(s, 2), "n") << mode;
    }
    ScreenModel s;
    SetTextMode(s, 4);
    SetTextMode(s, -1);
    // Modes outside 0 to 3 are not taken over.
    EXPECT_EQ(s.textMode, 3);
}

}  // namespace
}  // namespace ballotix
