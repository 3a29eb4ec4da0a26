// The built door behind a BBS that runs its doors on a pseudo-terminal to the caller (Envy):
// the door's standard input and output and its terminal are the caller's, and the BBS writes
// door.sys, chain.txt, dorinfo1.def and door32.sys all at once into the node directory, lower
// case, marking the logon local (COM0, speed 0, DOOR32.SYS comm type 0) while naming its socket.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/harness/pty_runner.h"
#include "tests/harness/session_harness.h"
#include "tests/harness/terminal_harness.h"

namespace ballotix {
namespace {

using test::PtyRunner;

// Keeps a hung door from hanging the test; never a measure of speed.
constexpr int kPatienceMs = 30000;

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

struct EnvyNode {
    test::ScratchDir dir;
    std::string nodeDir;
    int socketPair[2] = {-1, -1};  // the BBS's socket to the caller, named on door32.sys line 2

    explicit EnvyNode(int bbsType) {
        std::filesystem::copy(std::string(SOURCE_DIR) + "/demo", dir.path(),
                              std::filesystem::copy_options::recursive);
        std::string config = dir.Read("BALLOTIX.CFG");
        config[0] = static_cast<char>('0' + bbsType);
        dir.WriteRaw("BALLOTIX.CFG", config);
        nodeDir = dir.path() + "/node1/";
        std::filesystem::create_directory(nodeDir);
        socketpair(AF_UNIX, SOCK_STREAM, 0, socketPair);  // inherited: no close-on-exec
        std::vector<std::string> doorSys = {"COM0:",
                                            "0",
                                            "8",
                                            "1",
                                            "0",
                                            "Y",
                                            "Y",
                                            "Y",
                                            "Y",
                                            "JANE DOE",
                                            "Somewhere",
                                            "000-000-0000",
                                            "000-000-0000",
                                            "",
                                            "50",
                                            "3",
                                            "01/01/27",
                                            "2700",
                                            "45",
                                            "GR",
                                            "24",
                                            "N",
                                            "",
                                            "",
                                            "",
                                            "1",
                                            "0",
                                            "0",
                                            "0",
                                            "0",
                                            "01/01/27",
                                            "",
                                            "",
                                            "",
                                            "JDOE"};
        doorSys.resize(52, "0");
        dir.WriteRaw("node1/door.sys", Lines(doorSys));
        dir.WriteRaw(
            "node1/chain.txt",
            Lines({"1",  "JDOE", "Jane Doe", "",     "30",    "F", "0",       "01/01/27", "80",
                   "24", "50",   "0",        "0",    "1",     "1", "2700.00", "",         "",
                   "",   "0",    "1",        "Envy", "Sysop", "0", "0",       "0",        "0",
                   "0",  "0",    "0",        "8N1",  "0",     "0"}));
        dir.WriteRaw("node1/dorinfo1.def",
                     Lines({"Envy", "Sys", "Op", "COM0", "0 BAUD,N,8,1", "0", "JANE", "DOE",
                            "Somewhere", "1", "50", "45", "-1"}));
        dir.WriteRaw("node1/door32.sys", Lines({"0", std::to_string(socketPair[0]), "0", "Envy",
                                                "1", "Jane Doe", "JDOE", "50", "45", "1", "1"}));
        // Even with the shell turned on, it is never the caller's.
        dir.WriteRaw("BALLOTIX.INI", "[door]\nshell = yes\n");
    }
    ~EnvyNode() {
        for (const int fd : socketPair) {
            if (fd >= 0) close(fd);
        }
    }
};

// "/DOOR32" with comm type 0 would have run a local session on the door's terminal, which is
// the caller's: the status bar and the SysOp's keys, and Alt-J a shell on the BBS machine.
TEST(EnvyNodeE2E, Door32CommTypeZeroEndsClearlyAndTheCallerGetsNoShell) {
    EnvyNode node(6);
    PtyRunner caller;  // the BBS's pseudo-terminal to the caller
    caller.inheritedFd = node.socketPair[0];
    ASSERT_TRUE(caller.Start(BALLOTIX_BIN, {"/DOOR32", "/P" + node.nodeDir}, node.dir.path()));
    caller.Write("\x1bj");  // Alt-J as the caller's terminal sends it
    caller.Write("echo SHELL-$((6*7))\r");
    EXPECT_EQ(caller.WaitExit(kPatienceMs), 3) << test::PtyScreenText(caller.Screen());
    EXPECT_NE(caller.Output().find("/DOOR32 needs comm type 2"), std::string::npos)
        << test::Visible(caller.Output());
    EXPECT_NE(caller.Output().find("starts Ballotix with /IM"), std::string::npos);
    EXPECT_EQ(caller.Output().find("SHELL-42"), std::string::npos);
    EXPECT_EQ(caller.Output().find("Ballotix DOS shell."), std::string::npos);
    EXPECT_EQ(caller.Output().find("Press [Alt-H] for help"), std::string::npos);
}

// "/IM" and a drop file that marks the logon local: the caller on standard input and output
// is served all the same (it saw nothing for five minutes), and its Alt-J is no SysOp key.
class EnvyInt14Test : public ::testing::TestWithParam<int> {};

TEST_P(EnvyInt14Test, CallerOnStandardIoIsServedAndGetsNoShell) {
    EnvyNode node(GetParam());
    PtyRunner caller;
    ASSERT_TRUE(
        caller.Start(BALLOTIX_BIN, {"/IM", "/CP437", "/Q", "/P" + node.nodeDir}, node.dir.path()));
    ASSERT_TRUE(caller.WaitForPrompt("Ballotix Command [?=help]:", kPatienceMs))
        << test::PtyScreenText(caller.Screen());
    caller.Write("\x1bj");  // the caller's Alt-J: two bytes that are no command
    ASSERT_TRUE(caller.WaitForPrompt("Ballotix Command [?=help]:", kPatienceMs));
    caller.Write("Q");
    ASSERT_TRUE(caller.WaitForPrompt("[Y,n]", kPatienceMs)) << test::PtyScreenText(caller.Screen());
    caller.Write("Y");
    EXPECT_EQ(caller.WaitExit(kPatienceMs), 0) << test::PtyScreenText(caller.Screen());
    EXPECT_EQ(caller.Output().find("Ballotix DOS shell."), std::string::npos);
    EXPECT_EQ(caller.Output().find("Press [Alt-H] for help"), std::string::npos);
    const std::string log = node.dir.Read("BALLOTIX.LOG");
    EXPECT_EQ(log.find("User Input Time Out"), std::string::npos) << log;
    EXPECT_NE(log.find("User exiting Ballotix at "), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(LocalMarkedDropFiles, EnvyInt14Test, ::testing::Values(2, 6),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 2 ? std::string("DorInfoCom0")
                                                    : std::string("DoorSysCom0");
                         });

}  // namespace
}  // namespace ballotix
