// The rows below the emulation's window (the SysOp's status bar) are out of reach of whatever
// the byte stream does, a switch of the text mode included.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "term/ansi_emulator.h"

namespace ballotix {
namespace {

struct StreamCase {
    const char* name;
    std::string bytes;
    bool switchesMode = false;
};
void PrintTo(const StreamCase& c, std::ostream* os) {
    *os << c.name;
}

class StatusRowsTest : public ::testing::TestWithParam<StreamCase> {
  protected:
    ScreenModel screen;
    LocalKeyQueue keys;
    int bells = 0;
    AnsiEmulator ansi;
    int redraws = 0;

    void SetUp() override {
        InitAnsiEmulator(ansi, screen, keys, bells);
        SetWindow(screen, 1, 1, 80, 23);
        ansi.modeSwitched = [this] { ++redraws; };
        for (int y = 24; y <= 25; ++y) {
            for (int x = 1; x <= 80; ++x) CellAt(screen, x, y) = ScreenCell{'S', 0x70};
        }
    }
};

TEST_P(StatusRowsTest, StayUntouchedAndTheWindowKeepsItsRows) {
    const StreamCase& c = GetParam();
    for (const char ch : c.bytes) AnsiPutChar(ansi, screen, static_cast<uint8_t>(ch));
    EXPECT_EQ(screen.winTop, 1);
    EXPECT_EQ(screen.winBottom, 23);
    EXPECT_LE(screen.cursorY, 23);
    if (!c.switchesMode) {
        EXPECT_EQ(RowText(screen, 24), std::string(80, 'S'));
        EXPECT_EQ(RowText(screen, 25), std::string(80, 'S'));
        EXPECT_EQ(redraws, 0);
    } else {
        // The switch clears the screen as the PC does; the owner of the bar is asked to draw
        // it again, and the text after the switch is still inside the window.
        EXPECT_EQ(redraws, 1);
        EXPECT_EQ(RowText(screen, 24), "");
        EXPECT_EQ(RowText(screen, 25), "");
    }
}

std::string ManyLines(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "line " + std::to_string(i) + "\r\n";
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Streams, StatusRowsTest,
    ::testing::Values(StreamCase{"Scrolling", ManyLines(60)},
                      StreamCase{"GotoBelowTheWindow", "\x1b[25;1HX\x1b[24;80HY\x1b[99;99HZ"},
                      StreamCase{"CursorDownAndClears", "\x1b[30B\x1b[J\x1b[2J\x1b[K"},
                      StreamCase{"InsertAndDeleteLines", "\x1b[23;1H\x1b[9L\x1b[9M"},
                      StreamCase{"WrapAtTheBottomRight", "\x1b[23;78Habcdefgh"},
                      StreamCase{"TextModeSwitch", "\x1b[3h" + ManyLines(40), true},
                      StreamCase{"FortyColumns", "\x1b[1h" + ManyLines(40), true}),
    [](const ::testing::TestParamInfo<StreamCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ballotix
