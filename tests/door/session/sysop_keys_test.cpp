// The SysOp at the local console: the status bar on rows 24 and 25, the Alt keys from a key
// wait and from the check after every line, snoop and disconnect. Checked on the screen model,
// the bytes the caller receives and the log.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "door/session/door_context.h"
#include "door/session/log.h"
#include "door/session/sysop_keys.h"
#include "door/startup.h"
#include "term/caller_io.h"
#include "term/display_file.h"
#include "term/output.h"
#include "term/prompts.h"
#include "term/screen_model.h"
#include "tests/door/session/session_test_util.h"
#include "tests/harness/manage_test_util.h"
#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

using test::Lines;
using test::SessionHarness;

constexpr uint8_t kBarAttr = 0x70;

std::string Row(const SessionHarness& h, int row) {
    return RowText(h.ctx.term.screen, row);
}

// The text of a row from a column on, as the screen holds it (no trailing blanks removed).
std::string At(const SessionHarness& h, int row, int column, size_t length) {
    std::string text;
    for (size_t i = 0; i < length; ++i) {
        text += static_cast<char>(CellAt(h.ctx.term.screen, column + static_cast<int>(i), row).ch);
    }
    return text;
}

bool BarCellsAreBlackOnGrey(const ScreenModel& s) {
    for (int y = 24; y <= 25; ++y) {
        for (int x = 1; x <= kScreenColumns; ++x) {
            if (CellAt(s, x, y).attr != kBarAttr) return false;
        }
    }
    return true;
}

// A caller on the line with the hooks of start-up installed and the status bar drawn.
void StartRemote(SessionHarness& h, const std::string& name, int32_t level, int32_t speed,
                 int16_t bbsType = 2) {
    h.ConnectCaller(name, level);
    h.ctx.config.bbsType = bbsType;
    InstallSessionHooks(h.ctx);
    BuildStatusInfo(h.ctx, speed);
    DrawStatusLine(h.ctx.term, h.ctx.status);
}

void StartLocal(SessionHarness& h) {
    h.ctx.term.LocalMode = true;
    h.ctx.caller.name = "BOB";
    h.ctx.caller.accessLevel = 100;
    h.ctx.caller.timeLimit = 100;
    h.ctx.config.bbsType = 2;
    InstallSessionHooks(h.ctx);
    BuildStatusInfo(h.ctx, 0);
    DrawStatusLine(h.ctx.term, h.ctx.status);
}

// Waits for keys until the script runs out or the session ends; gives the keys taken.
std::string TakeKeys(SessionHarness& h, int count, int& exitCode) {
    std::string taken;
    exitCode = h.Call([&] {
        for (int i = 0; i < count; ++i) {
            taken += static_cast<char>(PromptKey(CallerIoOf(h.ctx.term), ""));
        }
    });
    return taken;
}

struct BarCase {
    const char* name;
    bool remote;
    std::string caller;
    int32_t level;
    int32_t speed;
    int16_t bbsType;
    std::string row24;
};
void PrintTo(const BarCase& c, std::ostream* os) {
    *os << c.name;
}

class StatusBarTest : public ::testing::TestWithParam<BarCase> {};

TEST_P(StatusBarTest, RowsAndColumns) {
    const BarCase& c = GetParam();
    SessionHarness h;
    if (c.remote) {
        StartRemote(h, c.caller, c.level, c.speed, c.bbsType);
    } else {
        StartLocal(h);
    }
    EXPECT_EQ(Row(h, 24), c.row24);
    EXPECT_EQ(Row(h, 25), "Press [Alt-H] for help" + std::string(47, ' ') + "01:07 pm");
    if (c.caller.size() <= 30) {
        EXPECT_EQ(At(h, 24, 31, 18), "Ballotix(tm) v3.50");
    }
    EXPECT_EQ(At(h, 24, 70, 2), "S=");
    EXPECT_EQ(At(h, 25, 70, 8), "01:07 pm");
    EXPECT_TRUE(BarCellsAreBlackOnGrey(h.ctx.term.screen));
    // None of it reaches the caller, and the session's cursor and colour are where they were.
    EXPECT_EQ(h.port.sent, "");
    EXPECT_EQ(h.ctx.term.screen.cursorX, 1);
    EXPECT_EQ(h.ctx.term.screen.cursorY, 1);
    EXPECT_EQ(h.ctx.term.screen.attr, 7);
    EXPECT_EQ(h.ctx.term.screen.winBottom, 23);
}

INSTANTIATE_TEST_SUITE_P(
    Callers, StatusBarTest,
    ::testing::Values(
        BarCase{"Local", false, "BOB", 100, 0, 2,
                "BOB                           Ballotix(tm) v3.50            (Local)  S=100"},
        BarCase{"Remote", true, "TOM JONES", 25, 14400, 2,
                "TOM JONES                     Ballotix(tm) v3.50            B=14400  S=25"},
        // The drop file gave no speed and the driver knows none (a socket): still remote.
        BarCase{"RemoteWithoutSpeed", true, "TOM JONES", 25, 0, 2,
                "TOM JONES                     Ballotix(tm) v3.50            Remote   S=25"},
        // Fido's levels by name.
        BarCase{"RemoteFido", true, "ANN", 10, 2400, 1,
                "ANN                           Ballotix(tm) v3.50            B=2400   S=SYSOP!"},
        // A name of 45 characters pushes the rest along; the level at 70 writes over it and
        // the row ends at column 80 without spilling into row 25.
        BarCase{"LongName", true, std::string(50, 'N'), 25, 9600, 2,
                std::string(45, 'N') + "Ballotix(tm) v3.50" + "      S=25  B=960"}),
    [](const ::testing::TestParamInfo<BarCase>& info) { return std::string(info.param.name); });

TEST(StatusBar, LocalStartUpDrawsItAndTheClockFollowsKeysAndLines) {
    SessionHarness h;
    test::WriteSampleConfig(h.dir, {});
    h.script.Type("bob\r");
    h.script.Pause(3 * 60000);  // the SysOp reads the info screen for three minutes
    h.script.Type(" ");
    h.script.Type(" qy");
    EXPECT_EQ(h.Run({"/T"}), 0);
    bool sawBar = false, sawLaterClock = false;
    for (const std::string& screen : h.screens) {
        sawBar |= screen.find(
                      "BOB                           Ballotix(tm) v3.50            "
                      "(Local)  S=100\nPress [Alt-H] for help") != std::string::npos;
        sawLaterClock |= screen.find(std::string(47, ' ') + "01:10 pm") != std::string::npos;
    }
    EXPECT_TRUE(sawBar) << h.ScreenHistory();
    EXPECT_TRUE(sawLaterClock) << h.ScreenHistory();
}

// CALLINFO.BBS speed code 9 gives no speed: the caller is on the line all the same.
TEST(StatusBar, ACallInfoCallerWithoutASpeedIsShownRemote) {
    SessionHarness h;
    test::WriteConfig(h.dir, 3, 100, {});  // WildCat: CALLINFO.BBS
    // Name, speed code, level, minutes, graphics; the port on line 28.
    std::vector<std::string> callInfo = {"WILD CALLER", "9", "40", "30", "COLOR"};
    callInfo.resize(27, "");
    callInfo.push_back("COM1");
    h.dir.WriteLines("CALLINFO.BBS", callInfo);
    h.script.TypeRemote("qy");
    EXPECT_EQ(h.Run({"/Q"}), 0);
    EXPECT_FALSE(h.ctx.term.LocalMode);
    EXPECT_NE(h.ScreenHistory().find(
                  "WILD CALLER                   Ballotix(tm) v3.50            Remote   S=40"),
              std::string::npos)
        << h.ScreenHistory();
}

TEST(StatusBar, ClockIsRewrittenAtColumn70AfterAKeyAndAfterALine) {
    SessionHarness h;
    StartRemote(h, "TOM", 25, 2400);
    h.script.Pause(2 * 60000);
    h.script.Type("a");
    int code = -1;
    EXPECT_EQ(TakeKeys(h, 1, code), "a");
    EXPECT_EQ(At(h, 25, 70, 8), "01:09 pm");
    h.clock.Advance(60000);
    SendLine(h.ctx.term, 1, "a line");
    EXPECT_EQ(At(h, 25, 70, 8), "01:10 pm");
    EXPECT_EQ(At(h, 25, 1, 22), "Press [Alt-H] for help");
}

TEST(StatusBar, ClockKeepsGoingWhileTheDoorWaits) {
    SessionHarness h;
    StartRemote(h, "TOM", 25, 2400);
    h.script.Pause(2 * 60000);
    h.script.Type("a");
    int code = -1;
    EXPECT_EQ(TakeKeys(h, 1, code), "a");
    // A minute into the wait, before any key came.
    bool sawMinuteOne = false;
    for (const std::string& screen : h.screens) {
        sawMinuteOne |= screen.ends_with(std::string(47, ' ') + "01:08 pm");
    }
    EXPECT_TRUE(sawMinuteOne) << h.ScreenHistory();
}

TEST(SysOpKeys, AltHShowsTheHelpUntilEnd) {
    SessionHarness h;
    StartRemote(h, "TOM", 25, 2400);
    Terminal& t = h.ctx.term;
    const std::string bar24 = Row(h, 24);
    h.script.PressExtended(kScanAltH);
    h.script.Type("a");
    h.script.PressExtended(kScanEnd);
    h.script.Type("b");
    std::string keys, help24, help25, afterLine24;
    bool helpAttrs = false;
    EXPECT_EQ(h.Call([&] {
        keys += static_cast<char>(PromptKey({t, 1}, ""));
        help24 = Row(h, 24);
        help25 = Row(h, 25);
        helpAttrs = BarCellsAreBlackOnGrey(t.screen);
        // The help stays while the session writes lines.
        SendLine(t, 1, "more output");
        afterLine24 = Row(h, 24);
        keys += static_cast<char>(PromptKey({t, 1}, ""));
    }),
              0);
    EXPECT_EQ(keys, "ab");
    EXPECT_EQ(help24, "Alt: <C>=Chat <J>=DOS Shell <S>=Snoop ON/OFF <X>=Disconnect");
    EXPECT_EQ(help25, "Press [End] for Previous Screen." + std::string(37, ' ') + "01:07 pm");
    EXPECT_TRUE(helpAttrs);
    EXPECT_EQ(afterLine24, help24);
    EXPECT_EQ(Row(h, 24), bar24);
    EXPECT_EQ(At(h, 25, 1, 22), "Press [Alt-H] for help");
    // Nothing of it went to the caller.
    EXPECT_EQ(h.port.sent, "more output\r\n");
}

TEST(SysOpKeys, AltSTwiceShowsBothMessagesAndLeavesTheDisplayAsBefore) {
    SessionHarness h;
    StartRemote(h, "TOM", 25, 2400);
    Terminal& t = h.ctx.term;
    h.script.PressExtended(kScanAltS);
    h.script.Type("a");
    h.script.PressExtended(kScanAltS);
    h.script.Type("b");
    std::string keys;
    bool displayBetween = true;
    EXPECT_EQ(h.Call([&] {
        keys += static_cast<char>(PromptKey({t, 1}, ""));
        displayBetween = t.LocalDisplay;
        SendLine(t, 1, "while suppressed");
        keys += static_cast<char>(PromptKey({t, 1}, ""));
        SendLine(t, 1, "shown again");
    }),
              0);
    EXPECT_EQ(keys, "ab");
    EXPECT_FALSE(displayBetween);
    EXPECT_TRUE(t.LocalDisplay);
    EXPECT_EQ(Row(h, 1), "");
    EXPECT_EQ(Row(h, 2), "Snoop mode OFF. Screen Display Suppressed.");
    EXPECT_EQ(Row(h, 3), "");
    EXPECT_EQ(Row(h, 4), "Snoop mode ON. Screen Display Re-activated.");
    EXPECT_EQ(Row(h, 5), "shown again");
    EXPECT_EQ(CellAt(t.screen, 1, 2).attr, 15);  // white
    // The caller got every line and none of the SysOp's messages.
    EXPECT_EQ(h.port.sent, "while suppressed\r\nshown again\r\n");
}

TEST(SysOpKeys, AltXLocallyEndsTheProgramWithItsLogLines) {
    SessionHarness h;
    test::WriteSampleConfig(h.dir, {});
    // At the pause after the welcome screen, once the session's header is in the log.
    h.script.Type("bob\r ");
    h.script.PressExtended(kScanAltX);
    EXPECT_EQ(h.Run({"/T"}), 0);
    EXPECT_EQ(h.dir.Read("BALLOTIX.LOG"),
              Lines({LogRule(), "*Ballotix* 3.50: [BOB on at 01:07 pm on 05 Jan 1994]",
                     "SysOp disconnected user at 01:07 pm", LogRule()}));
    const std::string screen = h.ScreenText();
    // The empty line ends the pause's line; the message follows on the next.
    const size_t at = screen.find(
        "Press any key to continue...\nLocal user disconnected (program terminated)...");
    ASSERT_NE(at, std::string::npos) << screen;
    // In light red, on the row the message went to.
    bool red = false;
    for (int y = 1; y <= 23; ++y) {
        if (Row(h, y) == "Local user disconnected (program terminated)...") {
            red = CellAt(h.ctx.term.screen, 1, y).attr == 12;
        }
    }
    EXPECT_TRUE(red);
    EXPECT_EQ(h.port.sent, "");
}

TEST(SysOpKeys, AltXWithACallerHangsUpAndTheWatchdogEndsOnCarrierLoss) {
    SessionHarness h;
    StartRemote(h, "TOM", 25, 2400);
    // The modem drops the call when DTR goes down.
    std::vector<bool> dtrChanges;
    auto setLines = h.ctx.term.ports.driver.PortSetModemLines;
    h.ctx.term.ports.driver.PortSetModemLines = [&, setLines](int port, bool dtr, bool rts) {
        dtrChanges.push_back(dtr);
        if (!dtr) h.port.carrier = false;
        setLines(port, dtr, rts);
    };
    h.script.PressExtended(kScanAltX);
    h.script.Type("a");  // never taken: the session ends first
    int code = -1;
    EXPECT_EQ(TakeKeys(h, 1, code), "");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(dtrChanges, (std::vector<bool>{false, true}));
    // Eight seconds with DTR down, then the carrier entry; no second rule.
    EXPECT_EQ(h.dir.Read("BALLOTIX.LOG"),
              Lines({"SysOp disconnected user at 01:07 pm", LogRule()}) +
                  "Ballotix: Carrier Lost at 01:07 pm\r\n");
    EXPECT_GE(h.clock.MonotonicMs(), 8000);
    EXPECT_NE(h.ScreenText().find("Lost carrier, exiting Ballotix..."), std::string::npos);
}

// A display file long enough to be sent over many lines.
void WriteLongFile(SessionHarness& h, int lines) {
    std::vector<std::string> text;
    for (int i = 1; i <= lines; ++i) text.push_back("Line " + std::to_string(i));
    h.dir.WriteLines("LONG.TXT", text);
}

// Keys the SysOp types while lines are being sent: delivered when the given line has gone.
// Gives the count of lines checked so far.
std::shared_ptr<int> TypeDuringLine(SessionHarness& h, int line,
                                    const std::vector<uint16_t>& keyWords) {
    auto check = h.ctx.term.hooks.statusKeyCheck;
    auto lines = std::make_shared<int>(0);
    h.ctx.term.hooks.statusKeyCheck = [&h, check, lines, line, keyWords] {
        if (++*lines == line) {
            for (uint16_t word : keyWords) PushKeyWord(h.ctx.term.localKeys, word);
        }
        check();
    };
    return lines;
}

struct TypedDuringCase {
    const char* name;
    int line;  // keys typed once this line of the file has gone
    std::string keys;
};
void PrintTo(const TypedDuringCase& c, std::ostream* os) {
    *os << c.name;
}

class TypedDuringOutputTest : public ::testing::TestWithParam<TypedDuringCase> {};

TEST_P(TypedDuringOutputTest, LocalKeysAreNotTheNextAnswer) {
    const TypedDuringCase& c = GetParam();
    SessionHarness h;
    StartLocal(h);
    WriteLongFile(h, 40);
    std::vector<uint16_t> words;
    for (const char k : c.keys) words.push_back(static_cast<uint8_t>(k));
    const auto lines = TypeDuringLine(h, c.line, words);
    h.script.Type("n");
    bool answer = true;
    int linesOfFile = 0;
    EXPECT_EQ(h.Call([&] {
        ShowDisplayFile(h.ctx.term, "LONG.TXT", Paging::kNone);
        linesOfFile = *lines;
        answer = AskYesNo(CallerIoOf(h.ctx.term), "Vote again?", DefaultAnswer::kYes);
    }),
              0);
    EXPECT_EQ(linesOfFile, 40);  // the keys went in while the file was being sent
    EXPECT_FALSE(answer);
    EXPECT_TRUE(h.script.keys.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TypedDuringOutputTest,
    ::testing::Values(TypedDuringCase{"OneKeyMidFile", 10, "y"},
                      // Several keys during the last line: none is left over for the question.
                      TypedDuringCase{"SeveralKeysOnTheLastLine", 40, "yy\r"}),
    [](const ::testing::TestParamInfo<TypedDuringCase>& info) {
        return std::string(info.param.name);
    });

TEST(SysOpKeys, AltKeyTypedDuringOutputActsAtOnce) {
    SessionHarness h;
    StartRemote(h, "TOM", 25, 2400);
    WriteLongFile(h, 30);
    // Alt-S after the fifth line: the rest of the file is no longer shown locally.
    TypeDuringLine(h, 5, {static_cast<uint16_t>(kScanAltS << 8)});
    EXPECT_EQ(h.Call([&] { ShowDisplayFile(h.ctx.term, "LONG.TXT", Paging::kNone); }), 0);
    EXPECT_FALSE(h.ctx.term.LocalDisplay);
    const std::string screen = h.ScreenText();
    EXPECT_NE(screen.find("Line 5\n\nSnoop mode OFF. Screen Display Suppressed.\n"),
              std::string::npos)
        << screen;
    EXPECT_EQ(screen.find("Line 6"), std::string::npos);
    // The caller saw the whole file.
    EXPECT_NE(h.port.sent.find("Line 30\r\n"), std::string::npos);
}

// The screen at every key wait of a whole local session that shows a lot: the welcome file,
// the help, the results as a full-screen graph. Rows 24 and 25 are the status bar's alone.
TEST(SysOpKeys, SessionOutputNeverReachesTheStatusRows) {
    SessionHarness h;
    for (const auto& entry : std::filesystem::directory_iterator(SOURCE_DIR "/demo")) {
        std::filesystem::copy_file(entry.path(),
                                   std::filesystem::path(h.dir.path()) / entry.path().filename());
    }
    // A welcome file that clears, jumps below the window, switches the text mode and scrolls.
    std::string welcome = "\x1b[2J\x1b[25;1HBottom?\x1b[99;99HCorner\x1b[3h";
    for (int i = 0; i < 40; ++i) welcome += "Welcome line " + std::to_string(i) + "\r\n";
    welcome += "\x1b[24;1H\x1b[J\x1b[5L\x1b[5M";
    h.dir.WriteRaw("BALLOTIX.ANS", welcome);
    std::vector<ScreenModel> screens;
    auto wait = h.ctx.term.waitForInput;
    h.ctx.term.waitForInput = [&](int ms) {
        screens.push_back(h.ctx.term.screen);
        wait(ms);
    };
    // Name, info pause, welcome pause, help, results of booth 1 as a graph, then quit.
    h.script.Type("bob\r  ?");
    h.script.Type(" ");
    h.script.Type("R1\rG  \rqy");
    EXPECT_EQ(h.Run({"/T"}), 0);
    EXPECT_TRUE(h.script.keys.empty());
    EXPECT_NE(h.ScreenHistory().find("Press any key to continue..."), std::string::npos);
    int checked = 0;
    for (const ScreenModel& s : screens) {
        if (RowText(s, 24).find("BOB") != 0) continue;  // before the bar was drawn
        ++checked;
        EXPECT_EQ(RowText(s, 24),
                  "BOB                           Ballotix(tm) v3.50            (Local)  S=100");
        EXPECT_EQ(RowText(s, 25), "Press [Alt-H] for help" + std::string(47, ' ') + "01:07 pm");
        EXPECT_TRUE(BarCellsAreBlackOnGrey(s));
        EXPECT_EQ(s.winBottom, 23);
    }
    EXPECT_GT(checked, 5);
    // The graph's frame was drawn in the window.
    bool sawGraph = false;
    for (const ScreenModel& s : screens) {
        for (int y = 1; y <= 23; ++y)
            sawGraph |= RowText(s, y).find("0%  10% 20%") != std::string::npos;
    }
    EXPECT_TRUE(sawGraph);
}

}  // namespace
}  // namespace ballotix
