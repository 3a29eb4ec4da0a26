// Start-up with a drop file: what the door takes from it, where it looks ("/P", "/O"), and
// how it ends when the file is missing or damaged or the caller's line cannot be used.
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/session/config_loading.h"
#include "door/session/drop_file.h"
#include "door/session/log.h"
#include "tests/door/session/session_test_util.h"
#include "tests/harness/hostile_file.h"
#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

using test::Lines;
using test::SessionHarness;

bool Shown(const SessionHarness& h, const std::string& text) {
    return h.ScreenHistory().find(text) != std::string::npos;
}

void WriteConfig(const SessionHarness& h, int bbsType) {
    h.dir.WriteLines("BALLOTIX.CFG", {std::to_string(bbsType), "3", "100", "", "", "Test Board",
                                      "TEST SYSOP", "0", "0"});
    h.dir.WriteLines("BLOXLEV.INF", {"Vote level", "0", "List level", "0", "Results level", "0",
                                     "Edit level", "0", "Create level", "0", "Delete level", "0"});
}

std::vector<std::string> DoorSys(const std::string& port, const std::string& level,
                                 const std::string& minutes) {
    std::vector<std::string> lines(25, "x");
    lines[0] = port;
    lines[4] = "19200";
    lines[9] = "JANE ROE";
    lines[14] = level;
    lines[18] = minutes;
    lines[19] = "GR";
    return lines;
}

TEST(DropFileSession, DoorSysInTheDropPathGivesTheCallerAndChannel) {
    SessionHarness h;
    WriteConfig(h, 6);
    // Written upper case; the door opens "door.sys" and finds it all the same.
    h.dir.WriteLines("node2/DOOR.SYS", DoorSys("COM2:", "110", "30"));
    h.script.TypeRemote("qy");
    EXPECT_EQ(h.Run({"/Q", "/P" + h.dir.path() + "/node2"}), 0);
    EXPECT_EQ(h.port.openedIndex, 1);  // COM2
    EXPECT_EQ(h.ctx.caller.name, "JANE ROE");
    EXPECT_EQ(h.ctx.caller.accessLevel, 110);
    EXPECT_TRUE(h.ctx.term.AnsiEnabled);
    EXPECT_NE(h.dir.Read("BALLOTIX.LOG").find("[JANE ROE on at 01:07 pm"), std::string::npos);
    EXPECT_EQ(h.ctx.caller.timeLimit, 30);
    // With "/Q" no key wait comes before the first prompt; it shows the caller's time all
    // the same.
    EXPECT_TRUE(Shown(h, "<JANE ROE> (Access=110)\n(30 min. left) Ballotix Command"));
}

TEST(DropFileSession, DoorSysChannelIsShownLocallyOnly) {
    SessionHarness h;
    WriteConfig(h, 6);
    h.dir.WriteLines("DOOR.SYS", DoorSys("COM2:", "110", "30"));
    LoadConfig(h.ctx);
    EXPECT_EQ(h.Call([&] { ReadDropFile(h.ctx); }), 0);
    EXPECT_EQ(RowText(h.ctx.term.screen, 1), "2");
    EXPECT_EQ(h.ctx.term.CurrentChannel, 2);
    EXPECT_FALSE(h.ctx.term.LocalMode);
    EXPECT_EQ(h.port.sent, "");
}

// CHAIN.TXT of a remote caller (line 15 "1") on port 0, as a telnet node may write it: with
// "/IM" the caller is on standard input and output whatever the number; without it the port
// is what the file says.
TEST(DropFileSession, RemoteCallerOnPortZeroTakesTheFirstChannelOnlyWithIm) {
    for (const bool onStandardIo : {true, false}) {
        SessionHarness h;
        WriteConfig(h, 5);
        std::vector<std::string> chain(22, "1");
        chain[1] = "JOHN PUBLIC";
        chain[15] = "2700";
        chain[19] = "38400";
        chain[20] = "0";
        h.dir.WriteLines("chain.txt", chain);
        LoadConfig(h.ctx);
        h.ctx.options.useInt14 = onStandardIo;
        EXPECT_EQ(h.Call([&] { ReadDropFile(h.ctx); }), 0);
        EXPECT_FALSE(h.ctx.term.LocalMode);
        EXPECT_EQ(h.ctx.term.CurrentChannel, onStandardIo ? 1 : 0) << onStandardIo;
        EXPECT_EQ(h.ctx.caller.name, "JOHN PUBLIC");
    }
}

TEST(DropFileSession, ComZeroIsALocalLogonWithoutAPort) {
    SessionHarness h;
    WriteConfig(h, 6);
    h.dir.WriteLines("door.sys", DoorSys("COM0:", "110", "30"));
    h.script.TypeLocal("qy");
    EXPECT_EQ(h.Run({"/Q"}), 0);
    EXPECT_TRUE(h.ctx.term.LocalMode);
    EXPECT_EQ(h.port.openedIndex, -1);
    EXPECT_EQ(h.port.sent, "");
}

// BBSes write node n's DORINFO file as DORINFOn.DEF: without DORINFO1.DEF the node's file is
// read, the one "/N" names or, without it, the only DORINFO?.DEF in the node directory.
TEST(DropFileSession, DorInfoOfTheNode) {
    const std::vector<std::string> dorInfo = {"B",   "S",   "O",    "COM1", "2400 BAUD", "0",
                                              "ANN", "LEE", "Town", "1",    "20",        "30"};
    struct Case {
        const char* name;
        std::vector<std::string> files;
        std::vector<std::string> args;
        int exitCode;
    };
    for (const Case& c : {Case{"NodeSwitch", {"DORINFO2.DEF", "DORINFO3.DEF"}, {"/N2"}, 0},
                          Case{"OnlyOneLowerCase", {"dorinfo2.def"}, {}, 0},
                          Case{"FirstWins", {"DORINFO1.DEF", "DORINFO2.DEF"}, {"/N2"}, 0},
                          Case{"TwoWithoutSwitch", {"DORINFO2.DEF", "DORINFO3.DEF"}, {}, 1},
                          Case{"SwitchNamesAMissingNode", {"DORINFO3.DEF"}, {"/N2"}, 1}}) {
        SessionHarness h;
        WriteConfig(h, 2);
        for (const std::string& file : c.files) h.dir.WriteLines("node2/" + file, dorInfo);
        h.script.TypeRemote("qy");
        std::vector<std::string> args = c.args;
        args.push_back("/Q");
        args.push_back("/P" + h.dir.path() + "/node2");
        EXPECT_EQ(h.Run(args), c.exitCode) << c.name;
        if (c.exitCode == 0) {
            EXPECT_EQ(h.ctx.caller.name, "ANN LEE") << c.name;
        } else {
            // The path as Linux writes it, with "/" before the file's name; the line is cut to
            // its 80 characters, which a long scratch path reaches.
            const std::string message =
                "Can't find " + h.dir.path() + "/node2/DORINFO1.DEF, aborting Ballotix.";
            EXPECT_TRUE(Shown(h, message.substr(0, 80))) << c.name << "\n" << h.ScreenHistory();
        }
    }
}

TEST(DropFileSession, SlashOChangesOnlyTheTypeFourName) {
    std::string record(1077, '\0');
    record.replace(0, 8, "OPUS USR");
    record[138] = 50;
    record[1024] = 0x60;  // 2400 bps: 0x0960
    record[1025] = 0x09;
    record[1026] = 1;
    record[1030] = 40;
    {
        SessionHarness h;
        WriteConfig(h, 4);
        h.dir.WriteRaw("LASTUS07.DAT", record);
        h.script.TypeRemote("qy");
        EXPECT_EQ(h.Run({"/Q", "/OLASTUS07.DAT"}), 0);
        EXPECT_EQ(h.ctx.caller.name, "OPUS USR");
        EXPECT_EQ(h.ctx.caller.connectSpeed, 2400);
    }
    {
        SessionHarness h;
        WriteConfig(h, 2);
        h.dir.WriteLines("DORINFO1.DEF", {"B", "S", "O", "COM1", "2400 BAUD", "0", "ANN", "LEE",
                                          "Town", "1", "20", "30"});
        h.script.TypeRemote("qy");
        EXPECT_EQ(h.Run({"/Q", "/OLASTUS07.DAT"}), 0);
        EXPECT_EQ(h.ctx.caller.name, "ANN LEE");
    }
}

// The messages and exit codes of a drop file that is missing, and of each type's name in it.
struct MissingCase {
    int bbsType;
    std::vector<std::string> args;
    std::string message;
};
void PrintTo(const MissingCase& c, std::ostream* os) {
    *os << "Type" << c.bbsType;
}

class MissingDropFileTest : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MissingDropFileTest, EndsWithExitOne) {
    SessionHarness h;
    WriteConfig(h, GetParam().bbsType);
    EXPECT_EQ(h.Run(GetParam().args), 1);
    EXPECT_TRUE(Shown(h, GetParam().message)) << h.ScreenText();
    EXPECT_EQ(h.dir.Read("BALLOTIX.LOG"), Lines({GetParam().message, LogRule()}));
    EXPECT_EQ(h.port.openedIndex, -1);
}

INSTANTIATE_TEST_SUITE_P(
    Types, MissingDropFileTest,
    ::testing::Values(MissingCase{1, {}, "Can't find LASTUSER.BBS, aborting Ballotix."},
                      MissingCase{
                          2, {"/Pnode\\"}, "Can't find node\\DORINFO1.DEF, aborting Ballotix."},
                      MissingCase{3, {}, "Can't find CALLINFO.BBS, aborting Ballotix."},
                      MissingCase{4, {"/Olast.dat"}, "Can't find last.dat, aborting Ballotix."},
                      MissingCase{5, {"/Pn1"}, "Can't find n1\\CHAIN.TXT, aborting Ballotix."},
                      MissingCase{6, {}, "Can't find DOOR.SYS, aborting Ballotix."}),
    [](const ::testing::TestParamInfo<MissingCase>& info) {
        return "Type" + std::to_string(info.param.bbsType);
    });

// A damaged drop file ends through the fatal-error report with the read's error number.
TEST(DropFileSession, DamagedFilesEndWithTheFatalErrorReport) {
    struct Case {
        std::vector<std::string> lines;
        int error;
    } cases[] = {{DoorSys("COM1:", "lots", "30"), 106}, {{"COM1:", "x", "x"}, 100}};
    for (const Case& c : cases) {
        SessionHarness h;
        WriteConfig(h, 6);
        h.dir.WriteLines("DOOR.SYS", c.lines);
        EXPECT_EQ(h.Run({}), c.error);
        EXPECT_TRUE(Shown(h, "Runtime error " + std::to_string(c.error) + " at Ballotix."));
        EXPECT_NE(h.dir.Read("BALLOTIX.LOG").find("! Fatal Error Occurred"), std::string::npos);
        EXPECT_EQ(h.port.openedIndex, -1);
    }
}

// An empty or cut-short drop file of every type: the fatal-error report with error 100.
class EmptyDropFileTest : public ::testing::TestWithParam<int> {};

TEST_P(EmptyDropFileTest, EndsWithReadError) {
    const char* names[] = {
        "",          "LASTUSER.BBS", "DORINFO1.DEF", "CALLINFO.BBS", "LASTUS00.DAT",
        "CHAIN.TXT", "DOOR.SYS"};
    for (const std::string bytes : {"", "ONE LINE\r\n"}) {
        SessionHarness h;
        WriteConfig(h, GetParam());
        h.dir.WriteRaw(names[GetParam()], bytes);
        EXPECT_EQ(h.Run({}), 100);
        EXPECT_TRUE(Shown(h, "Runtime error 100 at Ballotix."));
        EXPECT_NE(h.dir.Read("BALLOTIX.LOG").find("Disk read error"), std::string::npos);
        EXPECT_EQ(h.port.openedIndex, -1);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryType, EmptyDropFileTest, ::testing::Range(1, 7),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Type" + std::to_string(info.param);
                         });

// A drop file that is no regular file (a FIFO no BBS writes into, a directory, a link to a
// device) or is larger than any drop file can be is damaged: the fatal-error report with error
// 100, at once; the door never waits on the FIFO nor reads the device.
class HostileDropFileTest : public ::testing::TestWithParam<int> {};

TEST_P(HostileDropFileTest, IsADamagedDropFile) {
    const char* names[] = {
        "",          "LASTUSER.BBS", "DORINFO1.DEF", "CALLINFO.BBS", "LASTUS00.DAT",
        "CHAIN.TXT", "DOOR.SYS",     "DOOR32.SYS"};
    const int type = GetParam();
    for (const test::HostileFile hostile :
         {test::HostileFile::kFifo, test::HostileFile::kDirectory,
          test::HostileFile::kLinkToDevZero, test::HostileFile::kHuge}) {
        SCOPED_TRACE(static_cast<int>(hostile));
        SessionHarness h;
        WriteConfig(h, type == 7 ? 6 : type);
        ASSERT_TRUE(test::MakeHostileFile(h.dir.path() + "/" + names[type], hostile, "COM1:\r\n"));
        EXPECT_EQ(
            h.Run(type == 7 ? std::vector<std::string>{"/DOOR32"} : std::vector<std::string>{}),
            100);
        EXPECT_TRUE(Shown(h, "Runtime error 100 at Ballotix.")) << h.ScreenText();
        EXPECT_NE(h.dir.Read("BALLOTIX.LOG").find("Disk read error"), std::string::npos);
        EXPECT_EQ(h.port.openedIndex, -1);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryType, HostileDropFileTest, ::testing::Range(1, 8),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 7 ? std::string("Door32")
                                                    : "Type" + std::to_string(info.param);
                         });

// Every type's file written in lower case into the node directory that "/P" names is found:
// the door gets as far as reading it (an empty one is error 100, a missing one exit 1).
class LowerCaseDropFileTest : public ::testing::TestWithParam<int> {};

TEST_P(LowerCaseDropFileTest, IsFoundInTheDropPath) {
    const char* names[] = {
        "",          "lastuser.bbs", "dorinfo1.def", "callinfo.bbs", "lastus00.dat",
        "chain.txt", "door.sys"};
    SessionHarness h;
    WriteConfig(h, GetParam());
    h.dir.WriteRaw(std::string("node3/") + names[GetParam()], "");
    EXPECT_EQ(h.Run({"/P" + h.dir.path() + "/node3/"}), 100);
    EXPECT_NE(h.dir.Read("BALLOTIX.LOG").find("Disk read error"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(EveryType, LowerCaseDropFileTest, ::testing::Range(1, 7),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Type" + std::to_string(info.param);
                         });

TEST(DropFileSession, NoCarrierAtTheStart) {
    SessionHarness h;
    WriteConfig(h, 6);
    h.dir.WriteLines("DOOR.SYS", DoorSys("COM1:", "10", "30"));
    h.port.carrier = false;
    EXPECT_EQ(h.Run({}), 9);
    EXPECT_TRUE(Shown(h,
                      "Sorry, no carrier found on com port 1. Use /T for test mode. "
                      "Aborting Ballotix."));
    EXPECT_EQ(h.dir.Read("BALLOTIX.LOG"),
              Lines({"Carrier lost on com port 1, exiting Ballotix!!"}));
    EXPECT_GT(h.port.inputFlushes, 0);
    EXPECT_EQ(h.port.closeCount, 1) << "the exit procedure closes the port it opened";
    EXPECT_FALSE(h.port.dropLinesOnClose);
}

// The line DOOR32.SYS hands over is chosen where every other driver is: the test's port
// stays behind the table, and the door knows the connection driver is.
TEST(DropFileSession, Door32SocketIsChosenWithTheOtherDrivers) {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    SessionHarness h;
    WriteConfig(h, 6);
    h.dir.WriteLines("DOOR32.SYS", {"2", std::to_string(pair[0]), "38400", "Test BBS", "17",
                                    "Jane Roe", "JROE", "10", "30", "1", "1"});
    h.port.carrier = false;
    EXPECT_EQ(h.Run({"/DOOR32"}), 9);
    EXPECT_EQ(h.dir.Read("BALLOTIX.LOG"),
              Lines({"Carrier lost on com port 3, exiting Ballotix!!"}));
    EXPECT_EQ(h.port.closeCount, 1);
    EXPECT_TRUE(h.ctx.term.usingConnectionDriver);
    close(pair[0]);
    close(pair[1]);
}

TEST(DropFileSession, PortThatWillNotOpen) {
    SessionHarness h;
    WriteConfig(h, 6);
    h.dir.WriteLines("DOOR.SYS", DoorSys("COM2:", "10", "30"));
    h.port.failOpen = true;
    EXPECT_EQ(h.Run({}), 3);
    EXPECT_TRUE(Shown(h, "Sorry, could not open com port 2. Aborting Ballotix."));
    EXPECT_EQ(h.dir.Read("BALLOTIX.LOG"), Lines({"Could not open com port 2, exiting Ballotix!!"}));
}

TEST(DropFileSession, TwoMinutesOrLessEndsAtTheFirstKeyWait) {
    SessionHarness h;
    WriteConfig(h, 5);
    std::vector<std::string> chain(22, "0");
    chain[1] = "WW USER";
    chain[14] = "1";    // remote
    chain[15] = "119";  // seconds: one minute
    chain[19] = "2400";
    chain[20] = "1";
    h.dir.WriteLines("CHAIN.TXT", chain);
    EXPECT_EQ(h.Run({"/Q"}), 0);
    EXPECT_EQ(h.ctx.caller.timeLimit, 1);
    EXPECT_NE(h.port.sent.find(" ** Your time limit has expired **"), std::string::npos);
}

}  // namespace
}  // namespace ballotix
