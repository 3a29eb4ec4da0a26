#include <sys/stat.h>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "door/info_screen.h"
#include "door/ports_file.h"
#include "door/session/log.h"
#include "term/caller_io.h"
#include "tests/door/session/session_test_util.h"
#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

using test::Lines;
using test::SessionHarness;
using test::WriteSampleConfig;

// The tests ask after the session has ended, so this searches the screen history rather than the
// text on the final screen.
bool Shown(const SessionHarness& h, const std::string& text) {
    return h.ScreenHistory().find(text) != std::string::npos;
}

// The log entry that opens a session for the typed name "bob", which is stored in capitals. Time
// and date come from the harness clock, so the tests can compare the whole line.
const std::string kHeader = "*Ballotix* 3.50: [BOB on at 01:07 pm on 05 Jan 1994]";

TEST(Startup, LocalSessionFromNameToQuit) {
    SessionHarness h;
    WriteSampleConfig(h.dir, {{"SEASONS", "Which season?"}});
    // Name, the pause after it, the pause after the banner, then quit and confirm.
    h.script.Type("bob\r  qy");
    EXPECT_EQ(h.Run({"/T"}), 0);
    // Compares the whole file, so an extra entry fails as surely as a missing one. A full session
    // has a rule at both ends.
    EXPECT_EQ(h.dir.Read("BALLOTIX.LOG"),
              Lines({LogRule(), kHeader, "User exiting Ballotix at 01:07 pm", LogRule()}));
    EXPECT_TRUE(Shown(h, ">>Local Mode Activated<<"));
    EXPECT_TRUE(Shown(h, "Okay. All records will be recorded using the name BOB."));
    EXPECT_TRUE(Shown(h, "|---The Multi-Compatible BBS Voting System---|"));
    // The SysOp level of the configuration, and the 100 minutes of a local session.
    EXPECT_TRUE(Shown(h, "<BOB> (Access=100)\n(100 min. left) Ballotix Command [?=help]:"));
    EXPECT_TRUE(Shown(h, "Now returning you to Test Board.  One Moment..."));
    // A local session never touches the port.
    EXPECT_EQ(h.port.sent, "");
    // The index is still -1 after the run, so no port was opened, not even one that stayed silent.
    EXPECT_EQ(h.port.openedIndex, -1);
    // An empty queue shows that the session took the whole script and did not end before the
    // confirming "y".
    EXPECT_TRUE(h.script.keys.empty());
}

TEST(Startup, TypedNameIsStoredWithoutControlCharacters) {
    SessionHarness h;
    WriteSampleConfig(h.dir, {});
    // The literal is split because a hex escape takes every hex digit that follows: "\x01b" would
    // be the single character 0x1B, not 0x01 and a "b".
    h.script.Type(
        "b\x1b[2Jo\x01"
        "b\r  qy");
    EXPECT_EQ(h.Run({"/T"}), 0);
    // Only the control bytes 0x1B and 0x01 are dropped. The printable rest of the escape sequence,
    // "[2J", stays and is harmless text without its lead-in.
    EXPECT_EQ(h.ctx.caller.name, "B[2JOB");
    EXPECT_NE(h.dir.Read("BALLOTIX.LOG").find("[B[2JOB on at"), std::string::npos);
}

// Enter alone at the name prompt is a normal end with code 0. On this path nothing has been logged
// yet, so the log file is not even created.
TEST(Startup, EmptyNameEndsWithoutALog) {
    SessionHarness h;
    WriteSampleConfig(h.dir, {});
    h.script.Type("\r");
    EXPECT_EQ(h.Run({"/T"}), 0);
    EXPECT_TRUE(Shown(h, "Thanks for using Ballotix."));
    EXPECT_FALSE(h.dir.Exists("BALLOTIX.LOG"));
}

// The SysOp is told on the screen, and the default log keeps the trace; the caller, not yet
// known, is told nothing.
TEST(Startup, MissingConfigurationOnTheLocalScreenAndInTheLog) {
    struct Case {
        std::vector<std::string> args;
        std::string name;
    };
    // The name given in lower case is reported in capitals, as it is looked for. The last case has
    // neither /T nor a drop file and still names the configuration, which shows that the
    // configuration is checked first.
    for (const Case& c : {Case{{"/T"}, "BALLOTIX.CFG"}, Case{{"/T", "lower.cfg"}, "LOWER.CFG"},
                          Case{{}, "BALLOTIX.CFG"}}) {
        const auto& [args, name] = c;
        SessionHarness h;
        EXPECT_EQ(h.Run(args), 1) << name;
        EXPECT_NE(h.ScreenText().find("Can't find " + name +
                                      ", aborting Ballotix. Please inform SysOp.\n"
                                      "Returning to the BBS..."),
                  std::string::npos)
            << h.ScreenText();
        // This matters most for the case without /T, where a caller could be on the line.
        EXPECT_EQ(h.port.sent, "");
        EXPECT_EQ(h.dir.Read("BALLOTIX.LOG"), "Can't find " + name +
                                                  ", aborting Ballotix. Please inform SysOp.\r\n" +
                                                  LogRule() + "\r\n");
    }
}

TEST(Startup, ConfigurationNamedInLowerCaseIsFound) {
    SessionHarness h;
    WriteSampleConfig(h.dir, {});
    h.dir.WriteRaw("OTHER.CFG", h.dir.Read("BALLOTIX.CFG"));
    // With the default file gone, a run that ignored the argument would end with code 1 instead of
    // passing on BALLOTIX.CFG.
    std::remove((h.dir.path() + "/BALLOTIX.CFG").c_str());
    // An empty name is the shortest way out once the configuration has been read.
    h.script.Type("\r");
    EXPECT_EQ(h.Run({"/t", "other.cfg"}), 0);
    EXPECT_EQ(h.ctx.options.configFile, "OTHER.CFG");
}

struct FailureCase {
    const char* name;
    std::vector<std::string> configLines;  // replaces BALLOTIX.CFG; empty: the sample
    // Deletes BLOXLEV.INF after the sample has been written, so that the configuration itself is
    // still good.
    bool removeLevels;
    int exitCode;
    std::vector<std::string> log;  // "RULE" the LogRule, "! DIR" the node's directory
};
// GoogleTest finds this by its name and signature and prints the case's name in messages instead
// of the raw bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class StartupFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(StartupFailureTest, EndsWithItsCodeAndLog) {
    const FailureCase& c = GetParam();
    SessionHarness h;
    WriteSampleConfig(h.dir, {});
    // The sample comes first and only BALLOTIX.CFG is replaced, so the other sample files stay
    // good and the failure can be put down to the lines of the case.
    if (!c.configLines.empty()) h.dir.WriteLines("BALLOTIX.CFG", c.configLines);
    if (c.removeLevels) std::remove((h.dir.path() + "/BLOXLEV.INF").c_str());
    EXPECT_EQ(h.Run({"/T"}), c.exitCode);
    std::string expected;
    // Taken by value because the placeholders are replaced in the copy; the parameter is const.
    for (std::string line : c.log) {
        // "! DIR" is five characters, so substr(5) keeps what follows: "! DIR/BALLOTIX.CFG: ..."
        // becomes "! ", the harness path and "/BALLOTIX.CFG: ...".
        if (line.starts_with("! DIR")) line = "! " + h.dir.path() + line.substr(5);
        expected += (line == "RULE" ? LogRule() : line) + "\r\n";
    }
    EXPECT_EQ(h.dir.Read("BALLOTIX.LOG"), expected);
    EXPECT_EQ(h.port.sent, "");
}

// The three cases fail at different points: a number that is no known BBS type gives 2, a missing
// file 1, and text where a number belongs 106. Only the last is reported as a fatal error, with "!
// " lines and a closing line of tildes where the others have the rule.
INSTANTIATE_TEST_SUITE_P(
    Failures, StartupFailureTest,
    ::testing::Values(FailureCase{"InvalidBbsType",
                                  {"7", "1", "100", "", "", "Board", "SYSOP", "0", "0"},
                                  false,
                                  2,
                                  {"Invalid BBS program type: #7", "RULE"}},
                      FailureCase{"MissingLevelFile",
                                  {},
                                  true,
                                  1,
                                  {"Can't find BLOXLEV.INF, aborting Ballotix.", "RULE"}},
                      FailureCase{"NotANumber",
                                  {"2", "1", "lots", "", "", "Board", "SYSOP", "0", "0"},
                                  false,
                                  106,
                                  {"! Fatal Error Occurred",
                                   "! The error was identified as: Error in numeric format",
                                   "! DIR/BALLOTIX.CFG: Error in numeric format",
                                   "! Please contact the author if you cannot remedy the problem.",
                                   "~~~~~~~~"}}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(Startup, WithoutTestModeTheDropFileIsNeeded) {
    SessionHarness h;
    WriteSampleConfig(h.dir, {});
    EXPECT_EQ(h.Run({}), 1);
    // A missing configuration also ends with code 1, so the text on the screen is what tells the
    // two apart.
    EXPECT_NE(h.ScreenText().find("Can't find DORINFO1.DEF, aborting Ballotix."),
              std::string::npos);
    EXPECT_EQ(h.port.sent, "");
}

TEST(Startup, QuietStartSkipsTheWelcome) {
    SessionHarness h;
    WriteSampleConfig(h.dir, {});
    // The welcome file is there to be skipped; without it, its absence from the screen would prove
    // nothing about /Q.
    h.dir.WriteLines("BALLOTIX.TXT", {"WELCOME FILE"});
    h.script.Type("bob\r qy");  // no pause after the welcome
    EXPECT_EQ(h.Run({"/T", "/Q"}), 0);
    EXPECT_FALSE(Shown(h, "WELCOME FILE"));
    EXPECT_FALSE(Shown(h, "Multi-Compatible BBS Voting System"));
    EXPECT_TRUE(h.script.keys.empty());
}

// /M alone does not silence the welcome. The booth list decides: with "!RULES" in it the start is
// quiet and needs one pause, without such a booth the banner appears and needs a second.
TEST(Startup, MandatorySwitchIsQuietOnlyWithAMandatoryBooth) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> booths;
        const char* keys;  // the name, the pauses, quit and confirm
        bool welcome;
    };
    const Case cases[] = {
        {"MandatoryBoothListed",
         {{"SEASONS", "Which season?"}, {"!RULES", "Quiet hours"}},
         "bob\r qy",
         false},
        {"NoMandatoryBooth", {{"SEASONS", "Which season?"}}, "bob\r  qy", true},
    };
    for (const Case& c : cases) {
        SessionHarness h;
        WriteSampleConfig(h.dir, c.booths);
        h.script.Type(c.keys);
        EXPECT_EQ(h.Run({"/T", "/M"}), 0) << c.name;
        EXPECT_EQ(h.ctx.options.quietStart, !c.welcome) << c.name;
        EXPECT_EQ(Shown(h, "|---The Multi-Compatible BBS Voting System---|"), c.welcome) << c.name;
        // The mode notice is not part of the welcome and is shown in a quiet start too.
        EXPECT_TRUE(Shown(h, ">>Local Mode Activated<<")) << c.name;
        EXPECT_TRUE(h.script.keys.empty()) << c.name;
    }
}

TEST(Startup, WelcomeFileAndBulletinReplaceTheBanner) {
    SessionHarness h;
    WriteSampleConfig(h.dir, {});
    h.dir.WriteLines("BALLOTIX.TXT", {"WELCOME FILE"});
    h.dir.WriteLines("BLOXBULL.TXT", {"BULLETIN FILE"});
    // Three pauses: after the name, after the welcome file that stands in for the banner, and
    // after the bulletin.
    h.script.Type("bob\r   qy");  // the bulletin adds a pause
    EXPECT_EQ(h.Run({"/T"}), 0);
    EXPECT_TRUE(Shown(h, "WELCOME FILE"));
    EXPECT_TRUE(Shown(h, "BULLETIN FILE"));
    EXPECT_FALSE(Shown(h, "Multi-Compatible BBS Voting System"));
    EXPECT_TRUE(h.script.keys.empty());
}

TEST(Startup, SingleOperationRunsOnceWithoutExitEntry) {
    // After the name and the info screen's key: an empty answer and yes to the abort question
    // leave the editor and the create and delete dialogues.
    for (const auto& [option, banner, keys] :
         {std::tuple<std::string, std::string, std::string>{"/E", "Edit", "bob\r \ry"},
          {"/C", "Create", "bob\r \ry"},
          {"/D", "Delete", "bob\r \ry"}}) {
        SessionHarness h;
        WriteSampleConfig(h.dir, {});
        h.script.Type(keys);
        EXPECT_EQ(h.Run({option, "/T"}), 0) << option;
        EXPECT_TRUE(Shown(h, ">>" + banner + " ONLY Mode Activated<<")) << option;
        EXPECT_TRUE(Shown(h, ">>Local Mode Activated<<")) << option;
        // The log stops at the header: a single operation writes neither the "User exiting" entry
        // nor the closing rule of a full session.
        EXPECT_EQ(h.dir.Read("BALLOTIX.LOG"), Lines({LogRule(), kHeader})) << option;
        EXPECT_TRUE(h.script.keys.empty()) << option;
    }
}

TEST(Banner, FramedLinesCentredIn78Columns) {
    const auto lines = BannerLines();
    for (const std::string& line : lines) EXPECT_EQ(line.size(), 46u) << line;
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        EXPECT_EQ(lines[i].front(), '|') << lines[i];
        EXPECT_EQ(lines[i].back(), '|') << lines[i];
    }
    SessionHarness h;
    h.ConnectCaller("BOB", 10);
    EXPECT_EQ(h.Call([&] { ShowBanner(CallerIoOf(h.ctx.term)); }), 0);
    std::string expected = "\r\n";
    for (const std::string& line : lines) expected += std::string(16, ' ') + line + "\r\n";
    EXPECT_EQ(h.port.sent, expected + "\r\n");
}

struct PortsCase {
    const char* name;
    // Counted from 1, as in the ports file, while the port passed to the driver counts from 0:
    // channel 2 sets port 1.
    int16_t channel;
    std::vector<std::string> lines;
    std::vector<std::tuple<int, int, int>> resources;  // port, base, IRQ set
    const char* device;
    int exitCode;
};
void PrintTo(const PortsCase& c, std::ostream* os) {
    *os << c.name;
}

class PortsFileTest : public ::testing::TestWithParam<PortsCase> {};

TEST_P(PortsFileTest, MatchingLinesSetTheResources) {
    const PortsCase& c = GetParam();
    SessionHarness h;
    h.dir.WriteLines("BXPORTS.INF", c.lines);
    h.ctx.term.CurrentChannel = c.channel;
    std::vector<std::tuple<int, int, int>> set;
    h.ctx.term.ports.driver.PortSetResources = [&](int port, uint16_t base, uint8_t irq, uint8_t) {
        set.emplace_back(port, base, irq);
    };
    EXPECT_EQ(h.Call([&] { ReadPortsFile(h.ctx.term); }), c.exitCode);
    EXPECT_EQ(set, c.resources);
    EXPECT_EQ(h.ctx.term.ports.devicePath[static_cast<size_t>(c.channel - 1)], c.device);
}

// "$" marks a hexadecimal number; 1016 is $3F8 in decimal. The port is the whole run of digits, so
// "12" is not port 1, yet "1$3F8" needs no space. Numbers are checked only on lines for the
// caller's own port: "junk" after 1 is error 106 on channel 1 but ignored on channel 2. 70000
// fails because a base has 16 bits. The oversized file holds only comment lines, 120 of 255
// characters, so its code 100 comes from the size and not from the content.
INSTANTIATE_TEST_SUITE_P(
    Lines, PortsFileTest,
    ::testing::Values(
        PortsCase{"HexAndDecimal",
                  2,
                  {"; COM2 on the second card", "1 $3F8 4", "2 $2F8 3"},
                  {{1, 0x2F8, 3}},
                  "",
                  0},
        PortsCase{
            "LaterLineWins", 1, {"1 1016 4", "  1 $2E8 5"}, {{0, 1016, 4}, {0, 0x2E8, 5}}, "", 0},
        PortsCase{"DeviceInsteadOfBase", 2, {"2 /dev/ttyUSB0"}, {}, "/dev/ttyUSB0", 0},
        PortsCase{"OtherAndMalformedLinesSkipped",
                  1,
                  {";1 $3F8 4", "x 1", "0 $3F8 4", "12 $3F8 4", "2x $3F8 4", ""},
                  {},
                  "",
                  0},
        PortsCase{"NumbersRightAfterThePort", 1, {"1$3F8 4"}, {{0, 0x3F8, 4}}, "", 0},
        PortsCase{"BadNumberIsError106", 1, {"1 $3G8 4"}, {}, "", 106},
        PortsCase{"LetterAfterThePortIsABadNumber", 1, {"1x $3F8 4"}, {}, "", 106},
        PortsCase{"BaseOutOfRange", 1, {"1 70000 4"}, {}, "", 106},
        PortsCase{"NonNumberOnAnotherPortIsIgnored", 2, {"1 junk 4"}, {}, "", 0},
        // Larger than a ports file can be (four lines of a device path's width for each
        // port): damaged, and not read.
        PortsCase{"TooLargeIsDamaged",
                  1,
                  std::vector<std::string>(120, ";" + std::string(254, '-')),
                  {},
                  "",
                  100}),
    [](const ::testing::TestParamInfo<PortsCase>& info) { return std::string(info.param.name); });

// A FIFO in its place is no ports file: it is not waited on, and nothing changes.
TEST(PortsFile, FifoIsNoPortsFile) {
    SessionHarness h;
    ASSERT_EQ(mkfifo((h.dir.path() + "/BXPORTS.INF").c_str(), 0644), 0);
    bool called = false;
    h.ctx.term.ports.driver.PortSetResources = [&](int, uint16_t, uint8_t, uint8_t) {
        called = true;
    };
    EXPECT_EQ(h.Call([&] { ReadPortsFile(h.ctx.term); }), 0);
    EXPECT_FALSE(called);
}

TEST(PortsFile, MissingFileChangesNothing) {
    SessionHarness h;
    bool called = false;
    h.ctx.term.ports.driver.PortSetResources = [&](int, uint16_t, uint8_t, uint8_t) {
        called = true;
    };
    EXPECT_EQ(h.Call([&] { ReadPortsFile(h.ctx.term); }), 0);
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace ballotix

namespace ballotix {
namespace {

// Without a console of its own the door tells the system log why it ends early, naming the
// node: its drop path, else its current directory.
struct SystemLogCase {
    const char* name;
    std::vector<std::string> configLines;  // empty: no configuration at all; {"SAMPLE"}
    std::vector<std::string> args;
    int exitCode;
    std::string entry;  // "NODE" stands for the node's name
};
void PrintTo(const SystemLogCase& c, std::ostream* os) {
    *os << c.name;
}

class StartupSystemLogTest : public ::testing::TestWithParam<SystemLogCase> {};

TEST_P(StartupSystemLogTest, EarlyEndsAreInTheSystemLog) {
    const SystemLogCase& c = GetParam();
    SessionHarness h;
    std::vector<std::string> entries;
    h.ctx.systemLog = [&](std::string_view text) { entries.emplace_back(text); };
    if (c.configLines == std::vector<std::string>{"SAMPLE"}) {
        WriteSampleConfig(h.dir, {});
    } else if (!c.configLines.empty()) {
        WriteSampleConfig(h.dir, {});
        h.dir.WriteLines("BALLOTIX.CFG", c.configLines);
    }
    std::vector<std::string> args = c.args;
    std::string node = h.dir.path();
    for (std::string& arg : args) {
        if (arg == "/PNODE") {
            arg = "/P" + h.dir.path() + "/";
            node = h.dir.path() + "/";
        }
    }
    EXPECT_EQ(h.Run(args), c.exitCode);
    std::string entry = c.entry;
    for (size_t at; (at = entry.find("NODE")) != std::string::npos;) entry.replace(at, 4, node);
    // The message after the node is cut to an abort message's 80 characters, which a long
    // scratch path (TMPDIR) reaches.
    const size_t message = entry.find(": ") + 2;
    entry = entry.substr(0, message + 80);
    EXPECT_EQ(entries, std::vector<std::string>{entry});
    EXPECT_EQ(h.port.sent, "");
}

INSTANTIATE_TEST_SUITE_P(
    Ends, StartupSystemLogTest,
    ::testing::Values(
        SystemLogCase{
            "MissingConfiguration",
            {},
            {},
            1,
            "node NODE: Can't find BALLOTIX.CFG, aborting Ballotix. Please inform SysOp."},
        SystemLogCase{"MissingDropFile",
                      {"SAMPLE"},
                      {"/PNODE"},
                      1,
                      "node NODE: Can't find NODEDORINFO1.DEF, aborting Ballotix."},
        SystemLogCase{"InvalidBbsType",
                      {"7", "1", "100", "", "", "Board", "SYSOP", "0", "0"},
                      {},
                      2,
                      "node NODE: Invalid BBS program type: #7"}),
    [](const ::testing::TestParamInfo<SystemLogCase>& info) {
        return std::string(info.param.name);
    });

// The node's name in a system-log entry is the caller's or the BBS's directory name, which may
// hold any byte: a line end and an escape in it would forge a second entry or drive the
// terminal a SysOp reads the log on. They are left out, as from the message.
enum class NodeNamedBy { kDropPath, kWorkingDirectory };
struct NodeNameCase {
    const char* name;
    NodeNamedBy namedBy;
};
void PrintTo(const NodeNameCase& c, std::ostream* os) {
    *os << c.name;
}

class SystemLogNodeTest : public ::testing::TestWithParam<NodeNameCase> {};

TEST_P(SystemLogNodeTest, ControlCharactersOfTheNodeAreLeftOut) {
    SessionHarness h;
    std::vector<std::string> entries;
    h.ctx.systemLog = [&](std::string_view text) { entries.emplace_back(text); };
    const std::string odd = "n\r\n<11>ballotix[1]: forged\x1b[2J\x7f";
    const std::string oddDir = h.dir.path() + "/" + odd;
    ASSERT_EQ(mkdir(oddDir.c_str(), 0755), 0);
    const std::string shown = h.dir.path() + "/n<11>ballotix[1]: forged[2J";
    std::vector<std::string> args;
    std::string node;
    if (GetParam().namedBy == NodeNamedBy::kDropPath) {
        WriteSampleConfig(h.dir, {});
        args = {"/P" + oddDir + "/"};  // no drop file there
        node = shown + "/";
    } else {
        ASSERT_EQ(chdir(oddDir.c_str()), 0);  // no configuration there; the harness goes back
        node = shown;
    }
    EXPECT_EQ(h.Run(args), 1);
    ASSERT_EQ(entries.size(), 1u);
    const std::string& entry = entries[0];
    EXPECT_EQ(entry.rfind("node " + node + ": Can't find ", 0), 0u)
        << ::testing::PrintToString(entry);
    EXPECT_TRUE(std::none_of(entry.begin(), entry.end(), [](unsigned char c) {
        return c < 32 || c == 127;
    })) << ::testing::PrintToString(entry);
}

INSTANTIATE_TEST_SUITE_P(Nodes, SystemLogNodeTest,
                         ::testing::Values(NodeNameCase{"DropPath", NodeNamedBy::kDropPath},
                                           NodeNameCase{"WorkingDirectory",
                                                        NodeNamedBy::kWorkingDirectory}),
                         [](const ::testing::TestParamInfo<NodeNameCase>& info) {
                             return std::string(info.param.name);
                         });

// A drop file that is there but cannot be read is said to be so before the abort.
TEST(Startup, DropFileThatIsADirectoryIsNamedInTheReport) {
    SessionHarness h;
    WriteSampleConfig(h.dir, {});
    // A directory can be opened for reading, but reading from it fails. That gives code 100 and
    // the system's reason, where a drop file that is missing gives code 1.
    ASSERT_EQ(mkdir((h.dir.path() + "/DORINFO1.DEF").c_str(), 0755), 0);
    const std::string node = h.dir.path() + "/";
    EXPECT_EQ(h.Run({"/P" + node}), 100);
    EXPECT_NE(h.dir.Read("BALLOTIX.LOG").find("! " + node + "DORINFO1.DEF: Is a directory\r\n"),
              std::string::npos)
        << h.dir.Read("BALLOTIX.LOG");
    EXPECT_EQ(h.port.sent, "");
}

// BALLOTIX.INI beside the configuration: what the SysOp must mend in the door's section is
// in the log after the session's first line; other programs' sections are none of the door's.
TEST(Startup, SettingsProblemsAreLogged) {
    SessionHarness h;
    WriteSampleConfig(h.dir, {});
    h.dir.WriteRaw("BALLOTIX.INI", "[door]\nshell = sometimes\ncolour = red\n[league]\nx = y\n");
    h.script.Type("bob\r qy");
    EXPECT_EQ(h.Run({"/T", "/Q"}), 0);
    const std::string ini = "BALLOTIX.INI";  // beside the configuration as it was named
    EXPECT_EQ(h.dir.Read("BALLOTIX.LOG"),
              Lines({LogRule(), kHeader,
                     ini + " line 2: shell = sometimes is neither yes nor no; shell = no is used",
                     ini + " line 3: [door] has no setting colour; it is ignored",
                     "User exiting Ballotix at 01:07 pm", LogRule()}));
    EXPECT_EQ(h.ctx.settings.shell, ShellSetting::kOff);
}

// Anyone who may write the data directory may rewrite every vote: a directory writable by
// all without the sticky bit is named at every start, in the log and the system log.
TEST(Startup, WorldWritableDataDirectoryIsAWarning) {
    struct Case {
        const char* name;
        mode_t mode;
        bool warned;
    };
    // Only 0777 is warned about. With the sticky bit, users can't remove or rename each other's
    // files in the directory, and 0775 gives others no write access at all.
    for (const Case& c : {Case{"OpenToAll", 0777, true}, Case{"Sticky", 01777, false},
                          Case{"GroupOnly", 0775, false}}) {
        SessionHarness h;
        std::vector<std::string> entries;
        h.ctx.systemLog = [&](std::string_view text) { entries.emplace_back(text); };
        WriteSampleConfig(h.dir, {});
        // chmod sets the mode exactly, whatever the umask, and it comes after the sample files
        // have been written.
        ASSERT_EQ(chmod(h.dir.path().c_str(), c.mode), 0);
        h.script.Type("bob\r qy");
        EXPECT_EQ(h.Run({"/T", "/Q"}), 0) << c.name;
        const std::string warning = "Warning: The current directory is writable by every user.";
        const std::string log = h.dir.Read("BALLOTIX.LOG");
        // The warning has to follow the header directly. Comparing the result with c.warned lets
        // one check cover both outcomes.
        EXPECT_EQ(log.find(kHeader + "\r\n" + warning + "\r\n") != std::string::npos, c.warned)
            << c.name << "\n"
            << log;
        EXPECT_EQ(entries == std::vector<std::string>{"node " + h.dir.path() + ": " + warning},
                  c.warned)
            << c.name;
        chmod(h.dir.path().c_str(), 0700);
    }
}

}  // namespace
}  // namespace ballotix
