// The configuration form on the screen model: labels, cursor order, ranges, the COM port
// field, F1, F10 and Esc, and the file it writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "door/records/config_file.h"
#include "setup/config_form.h"
#include "setup/input_form.h"
#include "setup/setup_context.h"
#include "setup/setup_screens.h"
#include "tests/setup/setup_test_util.h"

namespace ballotix {
namespace {

using test::Cells;
using test::SavedConfigText;
using test::SetupHarness;

const std::vector<std::string> kDataLines = {
    "2", "1", "32000",  "C:\\BBS\\VOTE\\", "VOTE.LOG", "The Sample Board", "Sample SysOp",
    "7", "2", "!FIRST", "The first booth", "SECOND",   "The second booth"};

struct FormHarness : SetupHarness {
    explicit FormHarness(std::vector<std::string> lines = kDataLines) : file(std::move(lines)) {
        // Uses the member, not the parameter, which has been moved from by now.
        dir.WriteRaw("BALLOTIX.CFG", SavedConfigText(file));
        DrawBackground(*ctx);
    }
    std::vector<std::string> file;
    // Gives -1 when the form closes and 2 when an invalid BBS type stops the setup. The keys have
    // to be queued before this call.
    int Run() {
        return Call([this] { ConfigForm(*ctx); });
    }
    std::string FileText() const { return dir.Read("BALLOTIX.CFG"); }
    // The file as the fixture wrote it with line n (1-based) replaced.
    std::string FileWith(size_t n, const std::string& line) const {
        // A copy, so that file goes on holding what the constructor wrote; n has to be 1 or more.
        std::vector<std::string> lines = file;
        lines[n - 1] = line;
        return SavedConfigText(lines);
    }
    // waits[i] is the screen at the moment key i, counted from 0, was asked for. When the queued
    // keys do not close the form, one more wait follows the last of them and shows what that key
    // did. After a closing Esc this is the screen just before the Esc.
    const ScreenModel& LastWait() const { return waits.back(); }
};

constexpr const char* kTypeMessage = "Press F1 for a list of supported BBS programs";
constexpr const char* kComMessage = "Communications Port (1-4)";
constexpr const char* kLevelMessage = "Minimum SysOp access level (up to 64,000)";
constexpr const char* kPathMessage =
    "Full directory path for Ballotix data files (leave blank for current dir)";
constexpr const char* kLogMessage = "Please do NOT leave blank unless you are using the /L switch";
constexpr const char* kBbsMessage = "The name of your Bulletin Board System";
constexpr const char* kSysopMessage = "Name of System Operator(s)";
// Stands in place of the field's own message while the active field holds a value it cannot take.
constexpr const char* kComRange = "This field accepts a number from 1 to 4";
constexpr const char* kLevelRange = "This field accepts a number from 0 to 64000";

// Strips the frame's sides (0xBA) and the padding from row 24. A blank row gives npos for both
// searches and has to be caught before substr, which would throw on it.
std::string MessageRow(const ScreenModel& s) {
    std::string row = RowText(s, 24);
    const size_t first = row.find_first_not_of(" \xBA");
    const size_t last = row.find_last_not_of(" \xBA");
    return first == std::string::npos ? "" : row.substr(first, last - first + 1);
}

TEST(ConfigForm, ShowsTheWindowLabelsFieldsAndHelpLine) {
    FormHarness h;
    h.Keys({kKeyEsc});
    EXPECT_EQ(h.Run(), -1);
    ASSERT_EQ(h.waits.size(), 1u);
    const ScreenModel& s = h.waits[0];
    // Positions are column, then row, counted from 1. The window runs from 4,5 to 77,19; 0xC9 and
    // 0xBC are the double-line corners of the DOS character set, top left and bottom right.
    EXPECT_EQ(CellAt(s, 4, 5).ch, 0xC9);
    EXPECT_EQ(CellAt(s, 77, 19).ch, 0xBC);
    // The attribute's high digit is the background, the low one the foreground: 0x31 is 3, cyan,
    // under 1, blue.
    EXPECT_EQ(CellAt(s, 40, 8).attr, 0x31);  // blue on cyan
    EXPECT_NE(RowText(s, 5).find("Ballotix Configuration"), std::string::npos);
    EXPECT_EQ(Cells(s, 7, 7, 21), "Type of BBS Software:");
    EXPECT_EQ(CellAt(s, 7, 7).attr, 0x3F);  // white on cyan
    // Compared with its trailing spaces: the label owns columns 31 to 57, so that a shorter one
    // wipes a longer one.
    EXPECT_EQ(Cells(s, 31, 7, 27), "(QuickBBS/RA/others)       ");
    EXPECT_EQ(CellAt(s, 31, 7).attr, 0x31);
    EXPECT_EQ(Cells(s, 58, 7, 12), std::string(12, ' '));  // no COM port for type 2
    EXPECT_EQ(Cells(s, 7, 9, 19), "SysOp Access Level:");
    EXPECT_EQ(Cells(s, 7, 11, 34), "Directory for Ballotix Data Files:");
    EXPECT_EQ(Cells(s, 7, 13, 36), "Full filename for Ballotix log file:");
    EXPECT_EQ(Cells(s, 7, 15, 17), "Name of your BBS:");
    EXPECT_EQ(Cells(s, 7, 17, 24), "Name of System Operator:");
    EXPECT_EQ(Cells(s, 29, 7, 1), "2");
    EXPECT_EQ(Cells(s, 27, 9, 5), "32000");
    EXPECT_EQ(Cells(s, 42, 11, 12), "C:\\BBS\\VOTE\\");
    EXPECT_EQ(Cells(s, 44, 13, 8), "VOTE.LOG");
    EXPECT_EQ(Cells(s, 25, 15, 16), "The Sample Board");
    EXPECT_EQ(Cells(s, 32, 17, 12), "Sample SysOp");
    const std::string help =
        "Press [ESC] to quit, [F10] to exit & save, and \x18,\x19 or a mouse to move";
    // Centred on 80 columns: the text has 69 characters, so it starts at (80 - 69) / 2 + 1 = 6.
    EXPECT_EQ(
        Cells(s, (80 - static_cast<int>(help.size())) / 2 + 1, 19, static_cast<int>(help.size())),
        help);
    EXPECT_EQ(CellAt(s, 40, 19).attr, 0x1B);  // light cyan on blue
    // Rows 23 to 25 framed, the first field's message on row 24.
    EXPECT_EQ(CellAt(s, 1, 23).ch, 0xC9);
    EXPECT_EQ(CellAt(s, 80, 25).ch, 0xBC);
    EXPECT_EQ(CellAt(s, 1, 23).attr, 0x1B);
    EXPECT_EQ(MessageRow(s), kTypeMessage);
    EXPECT_TRUE(s.cursorVisible);
    EXPECT_EQ(s.cursorX, 29);
    EXPECT_EQ(s.cursorY, 7);
}

TEST(ConfigForm, ClosingGivesBackTheScreenAndHidesTheCursor) {
    FormHarness h;
    HideCursor(h.Screen());
    const ScreenModel before = h.Screen();
    h.Keys({kKeyEsc});
    h.Run();
    EXPECT_EQ(h.Screen().cells, before.cells);
    EXPECT_FALSE(h.Screen().cursorVisible);
}

struct OrderCase {
    const char* name;
    std::vector<uint16_t> keys;
    const char* message;  // of the field the keys lead to
};
// Printed as its name, so that the tests are named the same on every build.
void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.name;
}

class CursorOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(CursorOrder, LeadsToTheField) {
    FormHarness h;
    for (uint16_t key : GetParam().keys) h.Keys({key});
    // No Esc is queued: the last wait comes after the case's keys, and for Start, which has none,
    // it is the opening screen.
    h.Run();
    EXPECT_EQ(MessageRow(h.LastWait()), GetParam().message);
}

// With type 2 the COM port is left out, so there are six fields: five Downs reach the last and the
// sixth wraps. Right needs two presses because the cursor starts on the type's one digit: the
// first moves past it, the second leaves the field.
INSTANTIATE_TEST_SUITE_P(
    Form, CursorOrder,
    ::testing::Values(OrderCase{"Start", {}, kTypeMessage},
                      OrderCase{"DownOnce", {kKeyDown}, kLevelMessage},
                      OrderCase{"DownTwice", {kKeyDown, kKeyDown}, kPathMessage},
                      OrderCase{"EnterMovesOn", {kKeyEnter, kKeyEnter, kKeyEnter}, kLogMessage},
                      OrderCase{"TabMovesOn", {kKeyTab, kKeyTab, kKeyTab, kKeyTab}, kBbsMessage},
                      OrderCase{"RightAtTheEndMovesOn", {kKeyRight, kKeyRight}, kLevelMessage},
                      OrderCase{"DownToTheLast",
                                {kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown},
                                kSysopMessage},
                      OrderCase{"DownWrapsToTheFirst",
                                {kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown},
                                kTypeMessage},
                      OrderCase{"UpWrapsToTheLast", {kKeyUp}, kSysopMessage},
                      OrderCase{"LeftWrapsToTheLast", {kKeyLeft}, kSysopMessage},
                      OrderCase{"UpFromTheSecond", {kKeyDown, kKeyUp}, kTypeMessage}),
    [](const auto& info) { return std::string(info.param.name); });

// 7 and 0 are refused one by one, each with a bell, and the 2 stays, so Down may leave the field.
TEST(ConfigForm, ABbsTypeOfSevenOrZeroCannotBeTyped) {
    FormHarness h;
    h.Type("70");
    h.Keys({kKeyDown});
    const int bells = h.ctx->ui.term.bellCount;
    h.Run();
    EXPECT_EQ(h.ctx->ui.term.bellCount - bells, 2);
    ASSERT_GE(h.waits.size(), 3u);
    EXPECT_EQ(Cells(h.waits[1], 29, 7, 1), "2");
    EXPECT_EQ(Cells(h.waits[2], 29, 7, 1), "2");
    EXPECT_EQ(MessageRow(h.LastWait()), kLevelMessage);
    EXPECT_EQ(h.ctx->config.bbsType, 2);
}

// The 6 replaces 32000 and the value grows to 6400; the 1 would make 64001, so it alone is refused
// and F10 saves 6400.
TEST(ConfigForm, ASysopLevelAbove64000CannotBeTyped) {
    FormHarness h;
    h.Keys({kKeyDown});
    h.Type("64001");
    h.Keys({kKeyF10});
    const int bells = h.ctx->ui.term.bellCount;
    h.Run();
    EXPECT_EQ(h.ctx->ui.term.bellCount - bells, 1);
    EXPECT_EQ(h.FileText(), h.FileWith(3, "6400"));
}

TEST(ConfigForm, TheHighestSysopLevelIsTaken) {
    FormHarness h;
    h.Keys({kKeyDown});
    h.Type("64000");
    h.Keys({kKeyF10});
    h.Run();
    EXPECT_EQ(h.FileText(), h.FileWith(3, "64000"));
}

// End and five Backspaces remove all of 32000. A number may be empty while it is being typed but
// not when the field is left, so the file keeps its text.
TEST(ConfigForm, AnEmptyNumberFieldCannotBeLeft) {
    FormHarness h;
    h.Keys({kKeyDown, kKeyEnd, kKeyBackspace, kKeyBackspace, kKeyBackspace, kKeyBackspace,
            kKeyBackspace, kKeyDown, kKeyF10});
    const int bells = h.ctx->ui.term.bellCount;
    h.Run();
    EXPECT_EQ(h.ctx->ui.term.bellCount - bells, 2);  // neither Down nor F10 leaves it
    EXPECT_EQ(MessageRow(h.LastWait()), kLevelRange);
    EXPECT_EQ(h.FileText(), SavedConfigText(h.file));
}

// A value in the file that its field cannot hold: shown as the file has it, the message row
// saying what the field accepts, and mended.
TEST(ConfigForm, ValuesTheFieldsCannotHoldAreShownWholeAndCanBeMended) {
    FormHarness h({"1", "12", "123456", "", "", "Board", "Op", "0", "0"});
    h.Keys({kKeyDown});  // to the COM port
    h.Keys({kKeyDown});  // refused: 12 is no COM port
    h.Type("3");         // the first digit replaces the value
    h.Keys({kKeyDown});  // to the SysOp level
    h.Keys({kKeyF10});   // refused: 123456 is above the highest level
    h.Type("64000");
    h.Keys({kKeyF10});
    const int bells = h.ctx->ui.term.bellCount;
    EXPECT_EQ(h.Run(), -1);
    EXPECT_EQ(h.ctx->ui.term.bellCount - bells, 2);
    ASSERT_GE(h.waits.size(), 5u);
    const ScreenModel& opened = h.waits[0];
    EXPECT_EQ(Cells(opened, 68, 7, 2), "12");
    EXPECT_EQ(CellAt(opened, 69, 7).attr, 0x1F);  // in the field's colours
    // The level 123456 has one digit more than the highest level, 64000, so it reaches from column
    // 27 to 32, and the window's own colour starts again at 33.
    EXPECT_EQ(Cells(opened, 27, 9, 6), "123456");
    EXPECT_EQ(CellAt(opened, 32, 9).attr, 0x1F);
    EXPECT_EQ(CellAt(opened, 33, 9), (ScreenCell{' ', 0x31}));  // the window after it
    EXPECT_EQ(MessageRow(opened), kTypeMessage);
    EXPECT_EQ(MessageRow(h.waits[1]), kComRange);
    EXPECT_EQ(Cells(h.waits[1], 68, 7, 2), "12");  // the active field shows it too
    EXPECT_EQ(MessageRow(h.waits[2]), kComRange);  // still there after the refusal
    EXPECT_EQ(Cells(h.waits[3], 68, 7, 2), "3 ");
    EXPECT_EQ(MessageRow(h.waits[4]), kLevelRange);
    EXPECT_EQ(h.FileText(), SavedConfigText({"1", "3", "64000", "", "", "Board", "Op", "0", "0"}));
}

// Up from the first field wraps to the SysOp name. F10 checks the other fields too: it rings once
// and moves the cursor to the level at 27,9, and New is not saved either.
TEST(ConfigForm, F10ElsewhereGoesToAValueThatDoesNotFitAndSavesNothing) {
    FormHarness h({"2", "1", "123456", "", "", "Board", "Op", "0", "0"});
    h.Keys({kKeyUp});  // the SysOp name, a text that is always fine
    h.Type("New");
    h.Keys({kKeyF10, kKeyEsc});
    const int bells = h.ctx->ui.term.bellCount;
    h.Run();
    EXPECT_EQ(h.ctx->ui.term.bellCount - bells, 1);
    EXPECT_EQ(MessageRow(h.LastWait()), kLevelRange);
    EXPECT_EQ(h.LastWait().cursorX, 27);
    EXPECT_EQ(h.LastWait().cursorY, 9);
    EXPECT_EQ(h.FileText(), SavedConfigText(h.file));
}

struct RangeCase {
    const char* name;
    const char* text;
    // The most digits the field holds. The limits below are int32_t because 64000 does not fit in
    // 16 signed bits.
    int width;
    int32_t low, high;
    bool acceptable;
};
// Printed as its name, so that the tests are named the same on every build.
void PrintTo(const RangeCase& c, std::ostream* os) {
    *os << c.name;
}

class NumberRanges : public ::testing::TestWithParam<RangeCase> {};

TEST_P(NumberRanges, DecideWhatMayBeTyped) {
    const RangeCase& c = GetParam();
    EXPECT_EQ(NumberTextAcceptable(c.text, c.width, c.low, c.high), c.acceptable);
}

// A text passes when it is, or can still grow into, a number in range. With 100 to 200 and three
// digits, 1 can become 100, but 3 leads only to 3, 30 to 39 and 300 to 399. With one digit 0
// cannot grow, so 1 to 6 refuses it. Empty passes, or a field could not be cleared before typing.
INSTANTIATE_TEST_SUITE_P(Form, NumberRanges,
                         ::testing::Values(RangeCase{"TypeSix", "6", 1, 1, 6, true},
                                           RangeCase{"TypeSeven", "7", 1, 1, 6, false},
                                           RangeCase{"TypeZero", "0", 1, 1, 6, false},
                                           RangeCase{"LevelHighest", "64000", 5, 0, 64000, true},
                                           RangeCase{"LevelAbove", "64001", 5, 0, 64000, false},
                                           RangeCase{"LevelTooManyDigits", "100000", 5, 0, 64000,
                                                     false},
                                           RangeCase{"LevelPrefix", "6400", 5, 0, 64000, true},
                                           RangeCase{"LevelZero", "0", 5, 0, 64000, true},
                                           RangeCase{"LowStillReachable", "1", 3, 100, 200, true},
                                           RangeCase{"LowOutOfReach", "3", 3, 100, 200, false},
                                           RangeCase{"Empty", "", 1, 1, 6, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The seven waits are for 1, Down, 3, Up, 2, Down and Esc. waits[2] shows the COM port put in
// behind the type; waits[6] follows the second Down, which lands on the level since the COM port
// is gone.
TEST(ConfigForm, TypeOneShowsTheComPortFieldAndTypeTwoRemovesIt) {
    FormHarness h;
    h.Type("1");
    h.Keys({kKeyDown});  // leaves the type field
    h.Type("3");         // into the COM port field, which follows it
    h.Keys({kKeyUp});    // back to the type
    h.Type("2");
    h.Keys({kKeyDown, kKeyEsc});
    h.Run();
    ASSERT_EQ(h.waits.size(), 7u);
    const ScreenModel& withCom = h.waits[2];
    EXPECT_EQ(Cells(withCom, 31, 7, 27), "(Fido 11w/Opus 1.1x)       ");
    EXPECT_EQ(Cells(withCom, 58, 7, 9), "Com Port:");
    EXPECT_EQ(CellAt(withCom, 58, 7).attr, 0x3F);
    EXPECT_EQ(Cells(withCom, 68, 7, 1), "1");
    EXPECT_EQ(MessageRow(withCom), kComMessage);
    EXPECT_EQ(withCom.cursorX, 68);
    EXPECT_EQ(Cells(h.waits[3], 68, 7, 1), "3");

    const ScreenModel& without = h.waits[6];
    EXPECT_EQ(Cells(without, 31, 7, 27), "(QuickBBS/RA/others)       ");
    EXPECT_EQ(Cells(without, 58, 7, 12), std::string(12, ' '));
    EXPECT_EQ(CellAt(without, 58, 7).attr, 0x31);
    EXPECT_EQ(MessageRow(without), kLevelMessage);
    // Esc: nothing written.
    EXPECT_EQ(h.FileText(), SavedConfigText(h.file));
}

TEST(ConfigForm, EveryTypeLabel) {
    const char* const labels[] = {"(Fido 11w/Opus 1.1x)       ", "(QuickBBS/RA/others)       ",
                                  "(Wildcat 2.xx)             ", "(Opus 1.1x)                ",
                                  "(WWIV)                     ", "(PCB 14.5/WC 3.xx/DOOR.SYS)"};
    for (int type = 1; type <= 6; ++type) {
        // A new form for each type, opened on type 2, so that no label depends on the one before
        // it.
        FormHarness h;
        h.Type(std::to_string(type));
        h.Keys({kKeyDown});
        h.Run();
        EXPECT_EQ(Cells(h.LastWait(), 31, 7, 27), labels[type - 1]) << type;
    }
}

// The refused 5 changes nothing, and the 4 after it still replaces the 2, as the first accepted
// digit does.
TEST(ConfigForm, ComPortEditedAndSavedForTypeOne) {
    FormHarness h({"1", "2", "100", "", "", "Board", "Op", "0", "0"});
    h.Keys({kKeyDown});
    h.Type("5");  // above 4: refused
    h.Type("4");
    h.Keys({kKeyF10});
    h.Run();
    ASSERT_GE(h.waits.size(), 1u);
    EXPECT_EQ(Cells(h.waits[0], 58, 7, 9), "Com Port:");
    EXPECT_EQ(h.FileText(), h.FileWith(2, "4"));
}

TEST(ConfigForm, F10SavesTheTextsAndKeepsTheBoothListAndLineEight) {
    FormHarness h;
    h.Keys({kKeyUp});  // the SysOp name
    h.Type("Jane Doe");
    // Without End the first character typed would replace the name, as it does for Jane Doe above.
    h.Keys({kKeyUp, kKeyEnd});  // the BBS name, appended to
    h.Type(" BBS");
    h.Keys({kKeyF10});
    EXPECT_EQ(h.Run(), -1);
    std::vector<std::string> lines = h.file;
    lines[5] = "The Sample Board BBS";
    lines[6] = "Jane Doe";
    EXPECT_EQ(h.FileText(), SavedConfigText(lines));
}

TEST(ConfigForm, EscDiscardsAndTheNextOpeningShowsTheFile) {
    FormHarness h;
    h.Keys({kKeyUp});
    h.Type("Typed Then Dropped");
    h.Keys({kKeyEsc});
    h.Run();
    EXPECT_EQ(h.FileText(), SavedConfigText(h.file));
    h.waits.clear();
    h.Keys({kKeyEsc});
    h.Run();
    ASSERT_EQ(h.waits.size(), 1u);
    // 12 characters and 23 spaces cover the 35 columns from 32, so remains of the dropped
    // 18-character name would show.
    EXPECT_EQ(Cells(h.waits[0], 32, 17, 35), "Sample SysOp" + std::string(23, ' '));
}

TEST(ConfigForm, F1ShowsTheSupportedBbsListUntilAKey) {
    FormHarness h;
    h.Keys({kKeyF1, ' ', kKeyEsc});
    h.Run();
    ASSERT_EQ(h.waits.size(), 3u);
    const ScreenModel& list = h.waits[1];
    EXPECT_FALSE(list.cursorVisible);
    EXPECT_EQ(CellAt(list, 4, 5).ch, 0xD5);
    EXPECT_EQ(CellAt(list, 77, 17).ch, 0xBE);
    const std::string title = "BBS Software Currently Supported";
    // 32 characters centred on 80 columns: (80 - 32) / 2 + 1 = 25.
    EXPECT_EQ(Cells(list, 25, 5, static_cast<int>(title.size())), title);
    EXPECT_EQ(CellAt(list, 25, 5).attr, 0x71);  // blue on light grey
    const char* const kinds[] = {"1 = Fido v11x or Opus 1.0x",
                                 "2 = RBBS, QuickBBS, RemoteAccess and compatables",
                                 "3 = WildCat 2.xx",
                                 "4 = Opus 1.1x",
                                 "5 = WWIV",
                                 "6 = DOOR.SYS (PCBoard 14.x, WildCat 3.xx and others)"};
    for (int i = 0; i < 6; ++i) {
        const std::string kind = kinds[i];
        EXPECT_EQ(Cells(list, 20, 7 + i, static_cast<int>(kind.size())), kind);
        EXPECT_EQ(CellAt(list, 20, 7 + i).attr, 0x1D);  // light magenta on blue
    }
    EXPECT_NE(RowText(list, 14).find(
                  "If you are running a newer version or different type of BBS software"),
              std::string::npos);
    EXPECT_NE(
        RowText(list, 15).find("than is currently supported, it is suggested that you use a door"),
        std::string::npos);
    EXPECT_NE(RowText(list, 16).find("conversion program."), std::string::npos);
    // After the key the form is back as it was, cursor shown, in the same field.
    EXPECT_EQ(h.waits[2].cells, h.waits[0].cells);
    EXPECT_TRUE(h.waits[2].cursorVisible);
}

// A click uses up a wait as a key does: waits[1] follows the click at 50,15 and waits[2] the one
// at 5,2, outside the window, which leaves the selection alone.
TEST(ConfigForm, AClickOnAFieldSelectsIt) {
    FormHarness h;
    h.Click(50, 15);  // inside the BBS name field
    h.Click(5, 2);    // on no field: nothing
    h.Keys({kKeyEsc});
    h.Run();
    ASSERT_EQ(h.waits.size(), 3u);
    EXPECT_EQ(MessageRow(h.waits[1]), kBbsMessage);
    EXPECT_EQ(MessageRow(h.waits[2]), kBbsMessage);
}

// Type 1 puts the COM port in as second field, so the log file moves from fourth to fifth. The
// click has to be held by the setting, not by a position counted before the change.
TEST(ConfigForm, AClickAfterChangingTheTypeKeepsTheClickedSetting) {
    FormHarness h;
    h.Type("1");
    h.Click(50, 13);  // the log file
    h.Keys({kKeyEsc});
    h.Run();
    EXPECT_EQ(MessageRow(h.LastWait()), kLogMessage);
    EXPECT_EQ(Cells(h.LastWait(), 58, 7, 9), "Com Port:");
}

// The path is 3 + 50 + 1 = 54 characters, of which the field shows 34, columns 42 to 75. End takes
// the cursor past the last one, so XY is appended and 56 characters are saved.
TEST(ConfigForm, ALongDataPathScrollsInItsField) {
    const std::string path = "C:\\" + std::string(50, 'D') + "\\";
    FormHarness h({"2", "1", "100", path, "", "Board", "Op", "0", "0"});
    h.Keys({kKeyDown, kKeyDown, kKeyEnd});
    h.Type("XY");
    h.Keys({kKeyF10});
    h.Run();
    ASSERT_GE(h.waits.size(), 4u);
    EXPECT_EQ(Cells(h.waits[0], 42, 11, 34), path.substr(0, 34));  // shown from its start
    EXPECT_EQ(h.FileText(), h.FileWith(4, path + "XY"));
}

TEST(ConfigForm, ADoorsBoothChangeWhileTheFormIsOpenIsKept) {
    FormHarness h;
    h.Keys({kKeyUp});
    h.Type("New Name");
    h.Keys({kKeyF10});
    std::vector<std::string> changed = h.file;
    changed[8] = "3";
    changed.insert(changed.end(), {"THIRD", "Added by a door"});
    // n counts waits from 0, Up being 0, so the file is replaced while the w of New is awaited.
    // The save has to take the booths from the file as it stands at F10, not as it was on opening.
    h.onWait = [&](size_t n) {
        if (n == 3) h.dir.WriteRaw("BALLOTIX.CFG", SavedConfigText(changed));
    };
    h.Run();
    // Set after Run: the lambda holds changed by reference, and an earlier change would put the
    // name into the file without the form's help.
    changed[6] = "New Name";
    EXPECT_EQ(h.FileText(), SavedConfigText(changed));
}

// The file goes bad while the form is open; F10 then shows why in a window and the form
// stays open with everything as typed, the file as it was.
struct BadFileCase {
    const char* name;
    size_t line;  // of the fixture's file, replaced by text; 0: a directory takes its place
    const char* text;
    const char* reason;  // on the window's first line
};
// Printed as its name, so that the tests are named the same on every build.
void PrintTo(const BadFileCase& c, std::ostream* os) {
    *os << c.name;
}

class FileGoneBad : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(FileGoneBad, F10ShowsWhyAndKeepsTheFormAsTyped) {
    const BadFileCase& c = GetParam();
    FormHarness h;
    const std::string bad = c.line == 0 ? "" : h.FileWith(c.line, c.text);
    h.onWait = [&](size_t n) {
        // Wait 1 comes after the form has opened from a good file, so the trouble is first met by
        // F10.
        if (n != 1) return;
        if (c.line == 0) {
            std::filesystem::remove(h.dir.path() + "/BALLOTIX.CFG");
            std::filesystem::create_directory(h.dir.path() + "/BALLOTIX.CFG");
        } else {
            h.dir.WriteRaw("BALLOTIX.CFG", bad);
        }
    };
    h.Keys({kKeyUp});
    h.Type("New Name");
    h.Keys({kKeyF10, ' ', kKeyEsc});
    EXPECT_EQ(h.Run(), -1);
    const ScreenModel* window = h.WaitShowing("was not saved");
    ASSERT_NE(window, nullptr) << test::ScreenText(h.LastWait());
    EXPECT_NE(RowText(*window, 11).find(c.reason), std::string::npos) << RowText(*window, 11);
    EXPECT_NE(RowText(*window, 12).find("BALLOTIX.CFG was not saved; the settings stay as typed."),
              std::string::npos)
        << RowText(*window, 12);
    EXPECT_EQ(CellAt(*window, 5, 10).ch, 0xD5);
    EXPECT_EQ(CellAt(*window, 40, 11).attr, 0x40);  // black on red
    EXPECT_FALSE(window->cursorVisible);
    // After a key, the form as it was, in the field being edited, with what was typed.
    const ScreenModel& back = h.LastWait();
    EXPECT_FALSE(test::ScreenShows(back, "was not saved"));
    EXPECT_EQ(Cells(back, 32, 17, 8), "New Name");
    EXPECT_EQ(MessageRow(back), kSysopMessage);
    EXPECT_TRUE(back.cursorVisible);
    if (c.line != 0) {
        EXPECT_EQ(h.FileText(), bad);
    }
}

// Each bad value breaks the rule of its own line: 3 wants a number, 1 a type from 1 to 6, and 9 a
// booth count that is not too high.
INSTANTIATE_TEST_SUITE_P(
    Form, FileGoneBad,
    ::testing::Values(BadFileCase{"BadNumber", 3, "lots",
                                  "Runtime error 106: Invalid numeric format."},
                      BadFileCase{"InvalidBbsType", 1, "9", "Invalid BBS program type: #9"},
                      BadFileCase{"TooManyBooths", 9, "101",
                                  "Too many booths in BALLOTIX.CFG, aborting Ballotix."},
                      BadFileCase{"ADirectoryInItsPlace", 0, "", "Dos Error (Access denied)."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConfigForm, OnceTheFileIsMendedF10SavesWhatWasTyped) {
    FormHarness h;
    std::vector<std::string> mended = h.file;
    mended[8] = "1";
    // Nine settings lines and two for the one booth make 11.
    mended.resize(11);  // one booth left
    h.onWait = [&](size_t n) {
        if (n == 1) h.dir.WriteRaw("BALLOTIX.CFG", h.FileWith(3, "lots"));
        // Wait 11 is the second F10's, after Up at 0, eight characters at 1 to 8, F10 at 9 and the
        // space at 10, so the file is good again just in time for the save.
        if (n == 11) h.dir.WriteRaw("BALLOTIX.CFG", SavedConfigText(mended));
    };
    h.Keys({kKeyUp});
    h.Type("New Name");               // waits 1 to 8, then F10 at wait 9
    h.Keys({kKeyF10, ' ', kKeyF10});  // the key for the window at wait 10
    EXPECT_EQ(h.Run(), -1);
    mended[6] = "New Name";
    EXPECT_EQ(h.FileText(), SavedConfigText(mended));
    // Saving brings the settings in memory up to date, not just the file.
    EXPECT_EQ(h.ctx->config.sysopName, "New Name");
}

// Type 7 is outside 1 to 6, so the error takes the place of the form: the message on row 2 between
// two blank rows, the cursor on row 4.
TEST(ConfigForm, AnInvalidBbsTypeStopsTheSetupWithExitCodeTwo) {
    FormHarness h({"7", "1", "100", "", "", "Board", "Op", "0", "0"});
    EXPECT_EQ(h.Run(), 2);
    EXPECT_EQ(h.Row(1), "");
    EXPECT_EQ(h.Row(2), "Invalid BBS program type: #7");
    EXPECT_EQ(h.Row(3), "");
    EXPECT_EQ(h.Screen().cursorY, 4);
}

}  // namespace
}  // namespace ballotix
