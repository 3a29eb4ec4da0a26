// The built setup utility under a pseudo-terminal, checked on the screen the terminal shows
// and on the files: creating the default file, the form with F10 and Esc, the COM port field,
// the door started for a test, the error window without a door, and the refusals.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <ostream>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/harness/door_test_util.h"
#include "tests/harness/pty_runner.h"
#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

using test::PtyRunner;
using test::ScratchDir;

constexpr int kWaitMs = 10000;
constexpr const char* kEsc = "\x1b";
constexpr const char* kUp = "\x1b[A";
constexpr const char* kDown = "\x1b[B";
constexpr const char* kF10 = "\x1b[21~";

std::string ConfigText(const std::vector<std::string>& dataLines) {
    return test::ConfigFileText(dataLines);
}

const std::vector<std::string> kBoard = {
    "2", "1", "500", "", "BOARD.LOG", "My Board", "Old Name", "42", "1", "!ONE", "The one booth"};

struct SetupRun {
    ScratchDir dir;
    PtyRunner pty;
    void Start(const std::vector<std::string>& args = {},
               const std::string& program = BXSETUP_BIN) {
        ASSERT_TRUE(pty.Start(program, args, dir.path()));
    }
    bool Shows(std::string_view text) { return pty.WaitForScreen(text, kWaitMs); }
    bool ShowsMenu() { return Shows("Exit to DOS"); }
    std::string Screen() const { return PtyScreenText(pty.Screen()); }
    std::string Row(int row) const { return PtyScreenRow(pty.Screen(), row); }
    // Keys, then a pause longer than the lone-Esc wait so that the next keys stand apart.
    void Press(std::string_view keys) {
        pty.Write(keys);
        pty.ReadFor(100);
    }
    // The terminal drew everything and waits: nothing more arrives for a while.
    void Settle() {
        while (!pty.ReadFor(100).empty()) {
        }
    }
};

TEST(BxsetupE2E, AnEmptyDirectoryGetsTheDefaultFile) {
    SetupRun s;
    s.Start();
    ASSERT_TRUE(s.Shows("Can't find BALLOTIX.CFG; creating new file with default values."))
        << s.Screen();
    ASSERT_TRUE(s.ShowsMenu()) << s.Screen();
    EXPECT_EQ(s.dir.Read("BALLOTIX.CFG"),
              ConfigText({"2", "1", "32000", "", "BALLOTIX.LOG", "This BBS", "SysOp", "0", "0"}));
    s.Settle();
    EXPECT_EQ(s.Row(1),
              " Please read README!!.COM and BALLOTIX.DOC for more information about "
              "Ballotix");
    EXPECT_NE(s.Row(3).find("\u2592 Configuration File: BALLOTIX.CFG \u2592"), std::string::npos)
        << s.Row(3);
    const std::string screen = s.Screen();
    for (const char* text :
         {"Ballotix Setup Utility v1.1", "for use with Ballotix v3.20 or higher",
          "Ballotix Configuration", "Select another configuration file", "Create new voting booths",
          "Delete voting booths", "Edit voting booths", "Test Ballotix", "Exit to DOS"}) {
        EXPECT_NE(screen.find(text), std::string::npos) << text << "\n" << screen;
    }
    s.Press(kEsc);
    EXPECT_EQ(s.pty.WaitExit(kWaitMs), 0);
    // The terminal is given back: cursor shown, mouse reports off.
    const std::string& out = s.pty.Output();
    EXPECT_NE(out.rfind("\x1b[?1000l"), std::string::npos);
    EXPECT_GT(out.rfind("\x1b[?25h"), out.rfind("\x1b[?25l"));
}

TEST(BxsetupE2E, TheFormEditsTheSysopNameAndF10SavesIt) {
    SetupRun s;
    s.dir.WriteRaw("BALLOTIX.CFG", ConfigText(kBoard));
    s.Start();
    ASSERT_TRUE(s.ShowsMenu()) << s.Screen();
    s.Press("\r");
    ASSERT_TRUE(s.Shows("Name of System Operator:")) << s.Screen();
    ASSERT_TRUE(s.Shows("Press F1 for a list of supported BBS programs")) << s.Screen();
    s.Press(kUp);  // wraps to the last field
    ASSERT_TRUE(s.Shows("Name of System Operator(s)")) << s.Screen();
    s.Press("Jane Doe");
    ASSERT_TRUE(s.Shows("Name of System Operator: Jane Doe")) << s.Screen();
    s.Press(kF10);
    ASSERT_TRUE(s.pty.WaitForScreen("Select another configuration file", kWaitMs));
    s.Settle();
    EXPECT_EQ(s.Screen().find("Name of System Operator:"), std::string::npos) << s.Screen();
    std::vector<std::string> saved = kBoard;
    saved[6] = "Jane Doe";
    EXPECT_EQ(s.dir.Read("BALLOTIX.CFG"), ConfigText(saved));
    s.Press(kEsc);
    EXPECT_EQ(s.pty.WaitExit(kWaitMs), 0);
}

TEST(BxsetupE2E, TextPastedIntoAFieldArrivesWhole) {
    SetupRun s;
    s.dir.WriteRaw("BALLOTIX.CFG", ConfigText(kBoard));
    s.Start();
    ASSERT_TRUE(s.ShowsMenu());
    s.Press("\r");
    ASSERT_TRUE(s.Shows("Press F1 for a list of supported BBS programs"));
    s.Press(kDown);
    s.Press(kDown);
    ASSERT_TRUE(s.Shows("Full directory path for Ballotix data files")) << s.Screen();
    const std::string path = "/srv/bbs/doors/ballotix/data/node-one/booths/current/";  // 53
    s.Press(path);
    s.Press(kF10);
    ASSERT_TRUE(s.ShowsMenu());
    s.Settle();
    std::vector<std::string> saved = kBoard;
    saved[3] = path;
    EXPECT_EQ(s.dir.Read("BALLOTIX.CFG"), ConfigText(saved));
    s.Press(kEsc);
    EXPECT_EQ(s.pty.WaitExit(kWaitMs), 0);
}

TEST(BxsetupE2E, EscInTheFormDiscardsWhatWasTyped) {
    SetupRun s;
    s.dir.WriteRaw("BALLOTIX.CFG", ConfigText(kBoard));
    s.Start();
    ASSERT_TRUE(s.ShowsMenu());
    s.Press("\r");
    ASSERT_TRUE(s.Shows("Name of System Operator:"));
    s.Press(kUp);
    s.Press("Dropped");
    ASSERT_TRUE(s.Shows("Dropped"));
    s.Press(kEsc);
    s.Settle();
    EXPECT_EQ(s.dir.Read("BALLOTIX.CFG"), ConfigText(kBoard));
    s.Press("\r");  // opened again: the file's value
    ASSERT_TRUE(s.Shows("Name of System Operator: Old Name")) << s.Screen();
    EXPECT_EQ(s.Screen().find("Dropped"), std::string::npos) << s.Screen();
    s.Press(kEsc);
    s.Press(kEsc);
    EXPECT_EQ(s.pty.WaitExit(kWaitMs), 0);
}

TEST(BxsetupE2E, TypeOneShowsTheComPortAndTypeTwoRemovesIt) {
    SetupRun s;
    s.dir.WriteRaw("BALLOTIX.CFG", ConfigText(kBoard));
    s.Start();
    ASSERT_TRUE(s.ShowsMenu());
    s.Press("\r");
    ASSERT_TRUE(s.Shows("(QuickBBS/RA/others)"));
    s.Settle();
    EXPECT_EQ(s.Row(7).find("Com Port:"), std::string::npos) << s.Row(7);
    s.Press("1");
    s.Press(kDown);
    ASSERT_TRUE(s.Shows("Communications Port (1-4)")) << s.Screen();
    s.Settle();
    // Type 1, its label, and the COM port field at column 68 holding 1.
    EXPECT_NE(s.Row(7).find(")       Com Port: 1"), std::string::npos) << s.Row(7);
    EXPECT_NE(s.Row(7).find("(Fido 11w/Opus 1.1x)"), std::string::npos) << s.Row(7);
    s.Press(kUp);
    s.Press("2");
    s.Press(kDown);
    ASSERT_TRUE(s.Shows("Minimum SysOp access level (up to 64,000)")) << s.Screen();
    s.Settle();
    EXPECT_EQ(s.Row(7).find("Com Port:"), std::string::npos) << s.Row(7);
    const std::string row = s.Row(7);
    const size_t label = row.find("(QuickBBS/RA/others)");
    ASSERT_NE(label, std::string::npos) << row;
    // Nothing but blanks between the label and the window's frame.
    const std::string rest = row.substr(label + 20);
    EXPECT_EQ(rest.find_first_not_of(' '), rest.find("\u2551")) << row;
    s.Press(kEsc);
    s.Press(kEsc);
    EXPECT_EQ(s.pty.WaitExit(kWaitMs), 0);
}

void CopyDemo(const ScratchDir& dir) {
    for (const auto& entry : std::filesystem::directory_iterator(SOURCE_DIR "/demo")) {
        std::filesystem::copy_file(entry.path(),
                                   std::filesystem::path(dir.path()) / entry.path().filename());
    }
}

// bxsetup copied alone into a folder of its own under the scratch directory, started in
// another one, work, with a search path of an empty folder: a door beside it, on the path or
// in work is only the test's own, never one installed on the machine (/usr/bin).
struct LoneSetup : SetupRun {
    std::filesystem::path bin = std::filesystem::path(dir.path()) / "bin";
    std::filesystem::path work = std::filesystem::path(dir.path()) / "work";
    std::filesystem::path nothing = std::filesystem::path(dir.path()) / "nothing";
    LoneSetup() {
        std::filesystem::create_directory(bin);
        std::filesystem::create_directory(work);
        std::filesystem::create_directory(nothing);
        std::filesystem::copy_file(BXSETUP_BIN, bin / "bxsetup");
        pty.env.push_back({"PATH", nothing.string()});
    }
    void StartLone(const std::vector<std::string>& args = {}) {
        ASSERT_TRUE(pty.Start((bin / "bxsetup").string(), args, work.string()));
    }
    // An executable script at name, relative to the scratch directory.
    void Script(const std::string& name, const std::string& text) const {
        dir.WriteRaw(name, text);
        chmod((dir.path() + "/" + name).c_str(), 0755);
    }
    std::string ReadWork(const std::string& name) const { return dir.Read("work/" + name); }
    // Chooses the menu item of the letter, which starts the recording door: its arguments,
    // then back to the menu and out.
    void LaunchAndLeave(std::string_view letter, const std::string& args) {
        ASSERT_TRUE(ShowsMenu()) << Screen();
        Press(letter);
        Press("\r");
        ASSERT_TRUE(Shows("Press any key to continue...")) << Screen();
        EXPECT_EQ(ReadWork("ARGS.TXT"), args);
        Press(" ");
        ASSERT_TRUE(ShowsMenu());
        Press(kEsc);
        EXPECT_EQ(pty.WaitExit(kWaitMs), 0);
    }
};

// A door that writes its arguments to ARGS.TXT in the current directory.
constexpr const char* kRecordingDoor =
    "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done > ARGS.TXT\n";

TEST(BxsetupE2E, TestBallotixRunsTheDoorAndWaitsForAKey) {
    SetupRun s;
    CopyDemo(s.dir);
    // No door in the directory: the one built beside bxsetup is found.
    s.Start();
    ASSERT_TRUE(s.ShowsMenu());
    s.Press("T");
    s.Press("\r");
    ASSERT_TRUE(s.Shows(">>Local Mode Activated<<")) << s.Screen();
    ASSERT_TRUE(s.Shows("Enter user name to use [Enter=quit]:")) << s.Screen();
    // No name ends the door at once (a quit from the menu ends the same way after its
    // pause, which is tested in process).
    s.Press("\r");
    ASSERT_TRUE(s.Shows("Press any key to continue...")) << s.Screen();
    s.Settle();
    // The door's last words stay on the screen under the prompt, which is on row 25.
    EXPECT_EQ(s.Row(25).substr(0, 28), "Press any key to continue...") << s.Screen();
    EXPECT_NE(s.Screen().find("Thanks for using Ballotix."), std::string::npos) << s.Screen();
    EXPECT_EQ(s.Screen().find("Exit to DOS"), std::string::npos) << s.Screen();
    EXPECT_TRUE(s.pty.Running());
    s.Press(" ");
    ASSERT_TRUE(s.ShowsMenu()) << s.Screen();
    s.Settle();
    EXPECT_NE(s.Row(1).find("Please read README!!.COM"), std::string::npos) << s.Screen();
    EXPECT_NE(s.Row(25).find("1989-94"), std::string::npos) << s.Screen();
    s.Press(kEsc);
    EXPECT_EQ(s.pty.WaitExit(kWaitMs), 0);
}

TEST(BxsetupE2E, TestBallotixGivesTheDoorTheTestSwitchAndTheFileName) {
    LoneSetup s;
    s.dir.WriteRaw("work/NODE2.CFG", ConfigText(kBoard));
    s.Script("bin/ballotix", kRecordingDoor);
    s.StartLone({"node2.cfg"});
    ASSERT_TRUE(s.Shows("Configuration File: NODE2.CFG"));
    s.LaunchAndLeave("T", "[/T][NODE2.CFG]");
}

TEST(BxsetupE2E, WithoutADoorBesideItTheOneOnThePathRuns) {
    LoneSetup s;
    const std::filesystem::path doors = std::filesystem::path(s.dir.path()) / "doors";
    std::filesystem::create_directory(doors);
    s.Script("doors/ballotix", kRecordingDoor);
    s.pty.env.back().second = s.nothing.string() + ":" + doors.string();
    s.StartLone();
    s.LaunchAndLeave("E", "[/E][/T][BALLOTIX.CFG]");
}

TEST(BxsetupE2E, TheDoorsLastLineStaysAboveTheKeyPrompt) {
    LoneSetup s;
    // Fills the screen, its last line without a line end, on the bottom row.
    s.Script("bin/ballotix",
             "#!/bin/sh\ni=1; while [ $i -le 30 ]; do echo \"door line $i\"; "
             "i=$((i+1)); done; printf 'LAST DOOR LINE'\n");
    s.StartLone();
    ASSERT_TRUE(s.ShowsMenu()) << s.Screen();
    s.Press("T");
    s.Press("\r");
    ASSERT_TRUE(s.Shows("Press any key to continue...")) << s.Screen();
    s.Settle();
    EXPECT_EQ(s.Row(25).substr(0, 28), "Press any key to continue...") << s.Screen();
    EXPECT_EQ(s.Row(24), "LAST DOOR LINE") << s.Screen();
    EXPECT_EQ(s.Row(23), "door line 30") << s.Screen();
    s.Press(" ");
    ASSERT_TRUE(s.ShowsMenu());
    s.Press(kEsc);
    EXPECT_EQ(s.pty.WaitExit(kWaitMs), 0);
}

TEST(BxsetupE2E, WithoutADoorProgramTheDosErrorWindowAppears) {
    LoneSetup s;
    // The current directory's door is never started: a shared directory must not decide what
    // runs.
    s.Script("work/ballotix", kRecordingDoor);
    s.StartLone();
    ASSERT_TRUE(s.ShowsMenu()) << s.Screen();
    s.Press("C");
    s.Press("\r");
    ASSERT_TRUE(s.Shows("Dos Error (File not found).")) << s.Screen();
    ASSERT_TRUE(s.Shows("To create a new booth, run BALLOTIX BALLOTIX.CFG /C /T from DOS."))
        << s.Screen();
    EXPECT_FALSE(s.dir.Exists("work/ARGS.TXT"));
    s.Press(" ");
    ASSERT_TRUE(s.Shows("Press any key to continue...")) << s.Screen();
    s.Settle();
    EXPECT_EQ(s.Screen().find("Dos Error"), std::string::npos) << s.Screen();
    s.Press(" ");
    ASSERT_TRUE(s.ShowsMenu());
    s.Press(kEsc);
    EXPECT_EQ(s.pty.WaitExit(kWaitMs), 0);
}

TEST(BxsetupE2E, AMouseClickChoosesAMenuItem) {
    SetupRun s;
    s.dir.WriteRaw("BALLOTIX.CFG", ConfigText(kBoard));
    s.Start();
    ASSERT_TRUE(s.ShowsMenu());
    ASSERT_TRUE(s.pty.WaitForOutput("\x1b[?1006h", kWaitMs));
    // The first item is on row 10.
    s.Press("\x1b[<0;30;10M\x1b[<0;30;10m");
    ASSERT_TRUE(s.Shows("Name of System Operator:")) << s.Screen();
    s.Press(kEsc);
    s.Press(kEsc);
    EXPECT_EQ(s.pty.WaitExit(kWaitMs), 0);
}

TEST(BxsetupE2E, SigtermEndsItWithTheTerminalGivenBack) {
    SetupRun s;
    s.dir.WriteRaw("BALLOTIX.CFG", ConfigText(kBoard));
    s.Start();
    ASSERT_TRUE(s.ShowsMenu());
    s.Settle();
    const size_t before = s.pty.Output().size();
    s.pty.Kill(SIGTERM);
    EXPECT_EQ(s.pty.WaitExit(kWaitMs), 1);
    const std::string after = s.pty.Output().substr(before);
    EXPECT_NE(after.find("\x1b[?1000l"), std::string::npos);
    EXPECT_NE(after.find("\x1b[?25h"), std::string::npos);
    EXPECT_EQ(s.dir.Read("BALLOTIX.CFG"), ConfigText(kBoard));
}

TEST(BxsetupE2E, AnInvalidBbsTypeEndsWithCodeTwo) {
    SetupRun s;
    std::vector<std::string> lines = kBoard;
    lines[0] = "7";
    s.dir.WriteRaw("BALLOTIX.CFG", ConfigText(lines));
    s.Start();
    ASSERT_TRUE(s.ShowsMenu());
    s.Press("\r");
    EXPECT_EQ(s.pty.WaitExit(kWaitMs), 2);
    EXPECT_NE(s.Screen().find("Invalid BBS program type: #7"), std::string::npos) << s.Screen();
}

struct SizeCase {
    const char* name;
    int columns, rows;
};
// Printed as its name, so that the tests are named the same on every build.
void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.name;
}

class SmallTerminals : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SmallTerminals, AreRefusedWithAMessage) {
    SetupRun s;
    s.pty.columns = GetParam().columns;
    s.pty.rows = GetParam().rows;
    s.Start();
    EXPECT_EQ(s.pty.WaitExit(kWaitMs), 1);
    const std::string size = std::to_string(GetParam().columns) + " columns by " +
                             std::to_string(GetParam().rows) + " rows";
    EXPECT_NE(s.pty.Output().find(size), std::string::npos) << s.pty.Output();
    EXPECT_NE(s.pty.Output().find("it needs at least 80 by 25"), std::string::npos);
    EXPECT_FALSE(s.dir.Exists("BALLOTIX.CFG"));  // nothing done
}

INSTANTIATE_TEST_SUITE_P(Bxsetup, SmallTerminals,
                         ::testing::Values(SizeCase{"TooFewRows", 80, 24},
                                           SizeCase{"TooNarrow", 79, 25}, SizeCase{"Both", 40, 12}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ballotix
