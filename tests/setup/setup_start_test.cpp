// The whole setup in-process: start with and without a configuration file, the menu's
// items, the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bulletin/bulletin_readers.h"
#include "door/records/config_file.h"
#include "setup/pick_menu.h"
#include "setup/setup_context.h"
#include "setup/setup_screens.h"
#include "tests/setup/setup_test_util.h"

namespace ballotix {
namespace {

using test::SavedConfigText;
using test::SetupHarness;

// The data lines of a new file, in file order. Index 6 is the sysop's name, and index 8 is the
// number of booths; with 0 there, no booth lines follow.
const std::vector<std::string> kDefaultLines = {"2",        "1",     "32000", "", "BALLOTIX.LOG",
                                                "This BBS", "SysOp", "0",     "0"};

// Runs on the harness's own context, so the scripted keys, the fake clock and the screen model are
// the ones in use. The exit code comes back for failed runs too, which the tests for codes 2 and 3
// need.
int RunSetup(SetupHarness& h, const std::vector<std::string>& args) {
    return RunSetupToExit(*h.ctx, args);
}

TEST(SetupStart, WithoutAFileItIsCreatedWithTheDefaults) {
    SetupHarness h;
    h.Keys({kKeyEsc});
    const int64_t start = h.clock.MonotonicMs();
    EXPECT_EQ(RunSetup(h, {}), 0);
    // The pause that leaves time to read the notice, measured on the fake clock. With a file
    // already there, no time passes.
    EXPECT_EQ(h.clock.MonotonicMs() - start, 1500);
    EXPECT_EQ(h.dir.Read("BALLOTIX.CFG"), SavedConfigText(kDefaultLines));
    ASSERT_EQ(h.waits.size(), 1u);
    // The notice was drawn before the pause, in light red; the background is there now.
    const ScreenModel& menu = h.waits[0];
    // The offset counts from 0, so 1 means that the text starts in column 2, after one blank.
    EXPECT_EQ(RowText(menu, 1).find("Please read README!!.COM and BALLOTIX.DOC for more "
                                    "information about Ballotix"),
              static_cast<size_t>(1));
    EXPECT_EQ(CellAt(menu, 1, 1).attr, 0x1F);
    // Character 177 is the half-tone block of the PC character set, here white on black. It is
    // checked at the first cell of row 2 and the last of row 24, the two ends of the background
    // between the top and bottom bars.
    EXPECT_EQ(CellAt(menu, 1, 2), (ScreenCell{177, 0x0F}));
    EXPECT_EQ(CellAt(menu, 80, 24), (ScreenCell{177, 0x0F}));
    EXPECT_EQ(CellAt(menu, 1, 25).attr, 0x1F);
    EXPECT_NE(RowText(menu, 25).find("1989-94"), std::string::npos);
    const std::string row3 = " Configuration File: BALLOTIX.CFG ";
    // The start column of a centred text. This one has 34 characters, so (80 - 34) / 2 + 1 = 24,
    // and it covers columns 24 to 57.
    EXPECT_EQ(test::Cells(menu, (80 - static_cast<int>(row3.size())) / 2 + 1, 3,
                          static_cast<int>(row3.size())),
              row3);
    EXPECT_FALSE(menu.cursorVisible);
    // At the end: the cursor shown and the screen cleared.
    EXPECT_TRUE(h.Screen().cursorVisible);
    for (int y = 1; y <= kScreenRows; ++y) EXPECT_EQ(h.Row(y), "") << y;
}

TEST(SetupStart, TheNoticeOfTheNewFile) {
    SetupHarness h;
    bool seen = false;
    h.Keys({kKeyEsc});
    // A clock that looks at the screen when the pause begins: the notice is there, light red.
    struct Watch final : Clock {
        // Both pointers must be set before the setup runs, since the clock methods use them
        // unchecked.
        SetupHarness* h;
        bool* seen;
        int64_t MonotonicMs() override { return h->clock.MonotonicMs(); }
        LocalDateTime Now() override { return h->clock.Now(); }
        // The notice has to be looked at here, because the background has replaced it by the first
        // wait for input. A further sleep would overwrite the result, so it is the last pause that
        // counts.
        void SleepMs(int ms) override {
            *seen = RowText(h->Screen(), 1) ==
                        "Can't find BALLOTIX.CFG; creating new file with default values." &&
                    CellAt(h->Screen(), 1, 1).attr == 0x0C;
            h->clock.SleepMs(ms);
        }
    } watch;
    watch.h = &h;
    watch.seen = &seen;
    // The harness's constructor has already installed its fake clock, so the replacement comes
    // after it and before the run.
    h.ctx->ui.term.clock = &watch;
    EXPECT_EQ(RunSetup(h, {}), 0);
    EXPECT_TRUE(seen);
}

TEST(SetupStart, TheFileNameArgumentIsUpperCased) {
    SetupHarness h;
    h.Keys({kKeyEsc});
    EXPECT_EQ(RunSetup(h, {"node2.cfg"}), 0);
    // Looked up under the upper-case name, which on a file system that tells case apart is a
    // different file from node2.cfg.
    EXPECT_TRUE(h.dir.Exists("NODE2.CFG"));
    ASSERT_FALSE(h.waits.empty());
    EXPECT_TRUE(test::ScreenShows(h.waits[0], " Configuration File: NODE2.CFG "));
}

TEST(SetupStart, AnExistingFileIsLeftAlone) {
    SetupHarness h;
    // This text has no comment block, so even a rewrite with the same values would change the file
    // and show in the comparison.
    const std::string text = "5\r\n1\r\n10\r\n\r\n\r\nB\r\nS\r\n0\r\n0\r\n";
    h.dir.WriteRaw("BALLOTIX.CFG", text);
    h.Keys({kKeyEsc});
    const int64_t start = h.clock.MonotonicMs();
    EXPECT_EQ(RunSetup(h, {}), 0);
    EXPECT_EQ(h.clock.MonotonicMs(), start);
    EXPECT_EQ(h.dir.Read("BALLOTIX.CFG"), text);
}

TEST(SetupStart, ExitToDosEndsLikeEsc) {
    SetupHarness h;
    h.Keys({kKeyEnd, kKeyEnter});
    EXPECT_EQ(RunSetup(h, {}), 0);
}

TEST(SetupStart, MenuToFormToSaveAndBack) {
    SetupHarness h;
    // Enter opens the form from item 1. Up on its first field wraps round to the last one, the
    // sysop's name.
    h.Keys({kKeyEnter, kKeyUp});  // the form, its last field
    // Typing on a freshly entered field replaces its text: the file ends up with Jane Doe, with
    // nothing left of SysOp.
    h.Type("Jane Doe");
    h.Keys({kKeyF10, kKeyEsc});
    EXPECT_EQ(RunSetup(h, {}), 0);
    std::vector<std::string> lines = kDefaultLines;
    lines[6] = "Jane Doe";
    EXPECT_EQ(h.dir.Read("BALLOTIX.CFG"), SavedConfigText(lines));
    // Back in the menu after the form, with the background as before.
    ASSERT_GE(h.waits.size(), 2u);
    // The first wait is the menu before the form, the last is the menu waiting for Esc. Equal
    // cells mean that the form gave back what it covered and that the bar is on item 1 again.
    EXPECT_EQ(h.waits.back().cells, h.waits.front().cells);
}

TEST(SetupStart, AnInvalidBbsTypeEndsWithCodeTwoWhenTheFormOpens) {
    SetupHarness h;
    h.dir.WriteRaw("BALLOTIX.CFG", "0\r\n1\r\n10\r\n\r\n\r\nB\r\nS\r\n0\r\n0\r\n");
    h.Keys({kKeyEnter});
    EXPECT_EQ(RunSetup(h, {}), 2);
    // This exit does not clear the screen, so the message is still there to be read.
    EXPECT_EQ(h.Row(2), "Invalid BBS program type: #0");
}

TEST(SetupStart, AFileThatCannotBeWrittenEndsWithItsRunTimeError) {
    SetupHarness h;
    // Were the failed creation ignored, this Esc would end the menu and the run would return 0.
    // The expected 3 is the DOS error number for a path that is not found.
    h.Keys({kKeyEsc});
    EXPECT_EQ(RunSetup(h, {"NO/SUCH/DIR.CFG"}), 3);
}

// What bxsetup writes, the door and the bulletin maker read back unchanged.
TEST(SetupRoundTrip, TheDoorAndTheBulletinMakerReadWhatTheFormSaved) {
    SetupHarness h;
    // Nine fixed lines, then two lines for each booth, its name and its title. The 2 in the ninth
    // line must agree with the number of pairs.
    const std::vector<std::string> lines = {
        "6",     "1", "250",   "DATA",          "LOGS\\VOTE.LOG", "Board",    "Op",
        "12345", "2", "!MAND", "Mandatory one", "PLAIN",          "Plain one"};
    h.dir.WriteRaw("BALLOTIX.CFG", SavedConfigText(lines));
    DoorConfig before;
    ASSERT_EQ(LoadConfigFile("BALLOTIX.CFG", before), ConfigProblem::kNone);
    h.Keys({kKeyEnter, kKeyUp});
    h.Type("Someone Else");
    h.Keys({kKeyF10, kKeyEsc});
    EXPECT_EQ(RunSetup(h, {}), 0);

    DoorConfig after;
    ASSERT_EQ(LoadConfigFile("BALLOTIX.CFG", after), ConfigProblem::kNone);
    // The one change the form made. Comparing the whole structure then proves that the other
    // settings and both booths came through.
    before.sysopName = "Someone Else";
    EXPECT_EQ(after, before);
    // Line 4 is written as it was typed; the door adds the "\" when it reads it.
    std::vector<std::string> expected = lines;
    expected[3] = "DATA\\";
    expected[6] = "Someone Else";
    EXPECT_EQ(h.dir.Read("BALLOTIX.CFG"), SavedConfigText(expected));

    TextInFile file;
    ASSERT_EQ(OpenTextIn(file, "BALLOTIX.CFG"), 0);
    // The readers share one position in the file. This call has to come first, as it leaves the
    // file at the first booth; each ReadBoothFileName then moves on by one booth. The "!" of the
    // first name does not become part of its file name.
    const BulletinConfig bulletin = ReadBulletinConfig(file);
    EXPECT_EQ(bulletin.dataPath, "DATA\\");
    EXPECT_EQ(bulletin.boothCount, 2);
    EXPECT_EQ(ReadBoothFileName(file, bulletin.dataPath), "DATA\\MAND.vte");
    EXPECT_EQ(ReadBoothFileName(file, bulletin.dataPath), "DATA\\PLAIN.vte");
}

}  // namespace
}  // namespace ballotix
