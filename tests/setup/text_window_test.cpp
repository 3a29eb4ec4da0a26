// The toolkit's screen writes, frames, windows and save slots, on the screen model.
#include <gtest/gtest.h>

#include <ostream>

#include "setup/text_window.h"
#include "tests/setup/setup_test_util.h"

namespace ballotix {
namespace {

using test::Cells;
using test::SetupHarness;

// Every cell different, so that a misplaced restore shows.
void Pattern(ScreenModel& s) {
    for (int y = 1; y <= kScreenRows; ++y) {
        for (int x = 1; x <= kScreenColumns; ++x) {
            // Neighbours differ in letter and colour: cell (1,1) gets 'C' with attribute 8, cell
            // (2,1) gets 'D' with 15. The mask keeps the attribute within seven bits, so the blink
            // bit stays off.
            CellAt(s, x, y) = ScreenCell{static_cast<uint8_t>('A' + (x + y) % 26),
                                         static_cast<uint8_t>((x * 7 + y) & 0x7F)};
        }
    }
}

TEST(TextWindow, WriteAtPutsTextAndColoursWithoutMovingTheCursor) {
    SetupHarness h;
    ScreenModel& s = h.Screen();
    PlaceCursor(s, 5, 5);
    // Six characters from column 78 leave room for three, in columns 78 to 80.
    WriteAt(s, 78, 2, kYellow, kBlue, "abcdef");
    EXPECT_EQ(Cells(s, 78, 2, 3), "abc");  // cut at the right edge, not wrapped
    EXPECT_EQ(CellAt(s, 1, 3).ch, ' ');
    // An attribute holds the background in its high half and the foreground in its low half: blue
    // 1 and yellow 14 make 0x1E.
    EXPECT_EQ(CellAt(s, 78, 2).attr, 0x1E);
    EXPECT_EQ(s.cursorX, 5);
    EXPECT_EQ(s.cursorY, 5);
}

TEST(TextWindow, WriteCenteredCentresOnTheEightyColumns) {
    SetupHarness h;
    ScreenModel& s = h.Screen();
    WriteCentered(s, 3, kWhite, kBlack, "1234");
    EXPECT_EQ(RowText(s, 3), std::string(38, ' ') + "1234");
    // An odd remainder goes to the right: (80 - 5) / 2 is 37 blanks in front, and 38 behind.
    // RowText leaves off trailing blanks, so the expected strings end with the text.
    WriteCentered(s, 4, kWhite, kBlack, "12345");
    EXPECT_EQ(RowText(s, 4), std::string(37, ' ') + "12345");
}

// Codes from the PC character set. One horizontal and one vertical code are enough, as opposite
// sides use the same line.
struct FrameCase {
    const char* name;
    FrameStyle style;
    uint8_t topLeft, horizontal, vertical, bottomRight;
};
// Printed as its name, so that the tests are named the same on every build.
void PrintTo(const FrameCase& c, std::ostream* os) {
    *os << c.name;
}

class FrameStyles : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameStyles, DrawsItsCornersAndLines) {
    SetupHarness h;
    ScreenModel& s = h.Screen();
    const FrameCase& c = GetParam();
    // Both corners belong to the frame. The checks look at columns 10 and 20, rows 5 and 9, and
    // points halfway along the sides.
    DrawFrame(s, 10, 5, 20, 9, kWhite, kBlue, c.style);
    EXPECT_EQ(CellAt(s, 10, 5).ch, c.topLeft);
    EXPECT_EQ(CellAt(s, 15, 5).ch, c.horizontal);
    EXPECT_EQ(CellAt(s, 15, 9).ch, c.horizontal);
    EXPECT_EQ(CellAt(s, 10, 7).ch, c.vertical);
    EXPECT_EQ(CellAt(s, 20, 7).ch, c.vertical);
    EXPECT_EQ(CellAt(s, 20, 9).ch, c.bottomRight);
    EXPECT_EQ(CellAt(s, 15, 7).ch, ' ');  // the inside is left alone
    EXPECT_EQ(CellAt(s, 10, 5).attr, 0x1F);
}

// The two mixed styles have corners of their own: DoubleTop joins double horizontal lines to
// single vertical ones, DoubleSides the other way round.
INSTANTIATE_TEST_SUITE_P(
    Styles, FrameStyles,
    ::testing::Values(FrameCase{"Single", FrameStyle::kSingle, 0xDA, 0xC4, 0xB3, 0xD9},
                      FrameCase{"Double", FrameStyle::kDouble, 0xC9, 0xCD, 0xBA, 0xBC},
                      FrameCase{"DoubleTop", FrameStyle::kDoubleTop, 0xD5, 0xCD, 0xB3, 0xBE},
                      FrameCase{"DoubleSides", FrameStyle::kDoubleSides, 0xD6, 0xC4, 0xBA, 0xBD}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextWindow, FillBoxSetsEveryCellOfTheRectangle) {
    SetupHarness h;
    ScreenModel& s = h.Screen();
    // The last row and column are included. Rows 2, 13 and 24 stand for the start, middle and end,
    // and the rows just outside must stay empty.
    FillBox(s, 1, 2, 80, 24, kWhite, kBlack, 177);
    for (int y : {2, 13, 24}) {
        EXPECT_EQ(RowText(s, y), std::string(80, '\xB1')) << y;
        EXPECT_EQ(CellAt(s, 80, y).attr, 0x0F);
    }
    EXPECT_EQ(RowText(s, 1), "");
    EXPECT_EQ(RowText(s, 25), "");
}

TEST(TextWindow, WindowsGiveBackWhatTheyCoveredInnermostFirst) {
    SetupHarness h;
    ScreenModel& s = h.Screen();
    Pattern(s);
    PlaceCursor(s, 3, 4);
    // A real copy, while s refers to the live screen and changes with every call below.
    const ScreenModel before = s;

    OpenWindow(h.ctx->ui, 4, 5, 77, 19, kBlue, kCyan, FrameStyle::kDouble);
    EXPECT_EQ(CellAt(s, 4, 5), (ScreenCell{0xC9, 0x31}));
    EXPECT_EQ(CellAt(s, 77, 19), (ScreenCell{0xBC, 0x31}));
    // The inside runs from column 5 to 76, which is 77 - 4 - 1 = 72 cells, and opening the window
    // blanks it.
    EXPECT_EQ(Cells(s, 5, 6, 72), std::string(72, ' '));
    EXPECT_EQ(CellAt(s, 40, 12).attr, 0x31);
    EXPECT_EQ(CellAt(s, 3, 5), CellAt(before, 3, 5));  // outside untouched
    const ScreenModel withOne = s;

    OpenWindow(h.ctx->ui, 11, 10, 70, 13, kBlack, kRed, FrameStyle::kDoubleTop);
    WriteCentered(s, 12, kBlack, kRed, "inside");
    // Moved away on purpose: closing the outer window must bring the cursor back to (3,4), where
    // it was before either window opened.
    PlaceCursor(s, 60, 20);
    CloseWindow(h.ctx->ui);
    // The inner window covered part of the outer one, so closing it has to bring back the outer
    // window's cells and not the pattern beneath.
    EXPECT_EQ(s.cells, withOne.cells);
    CloseWindow(h.ctx->ui);
    EXPECT_EQ(s.cells, before.cells);
    EXPECT_EQ(s.cursorX, 3);
    EXPECT_EQ(s.cursorY, 4);
    CloseWindow(h.ctx->ui);  // none open: nothing happens
    EXPECT_EQ(s.cells, before.cells);
}

TEST(TextWindow, ScreenSlotsKeepTheWholeScreenUntilFreed) {
    SetupHarness h;
    ScreenModel& s = h.Screen();
    Pattern(s);
    const ScreenModel before = s;
    SaveScreen(h.ctx->ui, 1);
    FillBox(s, 1, 1, 80, 25, kWhite, kBlue, 'x');
    SaveScreen(h.ctx->ui, 2);
    // Slots are independent of each other and, unlike windows, can be restored in any order: slot
    // 1 comes back here although slot 2 was saved later.
    RestoreScreen(h.ctx->ui, 1);
    EXPECT_EQ(s.cells, before.cells);
    RestoreScreen(h.ctx->ui, 2);
    EXPECT_EQ(RowText(s, 7), std::string(80, 'x'));

    DisposeScreen(h.ctx->ui, 1);
    // Slot 1 held the pattern, so a restore that still worked would replace the row of x's.
    RestoreScreen(h.ctx->ui, 1);  // freed: nothing to restore
    EXPECT_EQ(RowText(s, 7), std::string(80, 'x'));
    // Slots are numbered from 1 to kScreenSlots. Numbers outside that range are ignored for saving
    // and restoring alike.
    SaveScreen(h.ctx->ui, kScreenSlots + 1);  // no such slot
    RestoreScreen(h.ctx->ui, 0);
    EXPECT_EQ(RowText(s, 7), std::string(80, 'x'));
}

TEST(TextWindow, CursorShownAndHidden) {
    SetupHarness h;
    HideCursor(h.Screen());
    EXPECT_FALSE(h.Screen().cursorVisible);
    // Shown after hiding, so the check cannot pass merely because the cursor was visible to begin
    // with.
    ShowCursor(h.Screen());
    EXPECT_TRUE(h.Screen().cursorVisible);
}

}  // namespace
}  // namespace ballotix
