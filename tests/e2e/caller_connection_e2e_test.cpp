// The built door as a Linux BBS runs it: "/IM" with the caller's connection on standard input
// and output (a socket pair, a pseudo-terminal, a pipe pair), the drop file in a node
// directory named with "/P". The caller sees the session and votes; hanging up ends it.
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/harness/caller_end.h"
#include "tests/harness/door_test_util.h"
#include "tests/harness/pty_runner.h"
#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

using test::CallerEnd;
using test::CallerEndKind;
using test::PtyRunner;
using test::PtyScreenShows;
using test::PtyScreenText;

// Keeps the door's own waits from turning into a hung test; never a measure of speed. It is
// far below the five idle minutes, so an end within it is the hang-up's doing.
constexpr int kPatienceMs = 30000;
const std::string kRule(78, '\xC4');

struct Node {
    test::ScratchDir dir;
    std::string nodeDir;
    Node() {
        std::filesystem::copy(std::string(SOURCE_DIR) + "/demo", dir.path(),
                              std::filesystem::copy_options::recursive);
        nodeDir = dir.path() + "/node1/";
        // RBBS-style drop file, written lower case and LF-only as Linux BBSes do.
        dir.WriteRaw("node1/dorinfo1.def",
                     "The Sample Board\nSAMPLE\nSYSOP\nCOM1\n38400 BAUD,N,8,1\n0\nJOHN\n"
                     "PUBLIC\nSpringfield\n0\n50\n45\n-1\n");
    }
    std::vector<std::string> Args() const { return {"/IM", "/Q", "/P" + nodeDir}; }
    std::string Log() const { return dir.Read("BALLOTIX.LOG"); }
};

// The keys of a vote from the main menu back to it, each after the text it waits for.
struct Step {
    std::string waitFor, keys;
};
const std::vector<Step> kVoteSteps = {
    {"Version 3.50", ""},
    {"Ballotix Command", "V"},
    {"Which Booth?", "1\r"},
    {"Which Choice?", "2\r"},
    {"G)raph Results", "C"},
    {"Percent", " "},
    {"The most popular choice(s):", " "},
    {"Which Booth?", "\r"},
};

// The vote counted in both files, and a log that ends with the carrier loss.
void ExpectVoteAndCarrierLoss(const Node& node) {
    std::vector<std::string> booth = test::SampleBooth{.change = true}.Lines();
    booth[5] = "8";
    booth[11] = "4";  // Summer, choice 2
    EXPECT_EQ(node.dir.Read("SEASONS.VTE"), test::CrlfText(booth));
    const std::string voters = node.dir.Read("SEASONS.DAT");
    EXPECT_TRUE(voters.ends_with("JOHN PUBLIC\r\n2\r\n")) << voters;
    const std::string log = node.Log();
    EXPECT_TRUE(log.starts_with(kRule + "\r\n*Ballotix* 3.50: [JOHN PUBLIC on at ")) << log;
    EXPECT_NE(log.find("User voted on booth #1\r\n"), std::string::npos) << log;
    const std::string lost = "Ballotix: Carrier Lost at ";
    const size_t at = log.rfind(lost);
    ASSERT_NE(at, std::string::npos) << log;
    // The last entry, with no closing rule after it.
    EXPECT_EQ(log.find("\r\n", at), log.size() - 2) << log;
}

TEST(CallerConnectionE2E, SocketCallerVotesThenHangsUp) {
    Node node;
    CallerEnd caller(CallerEndKind::kSocketPair);
    ASSERT_TRUE(caller.ok());
    PtyRunner console;  // the SysOp's terminal
    console.childStdin = caller.doorInput();
    console.childStdout = caller.doorOutput();
    ASSERT_TRUE(console.Start(BALLOTIX_BIN, node.Args(), node.dir.path()));
    caller.ReleaseDoorEnds();

    for (const Step& step : kVoteSteps) {
        ASSERT_TRUE(caller.WaitFor(step.waitFor, kPatienceMs)) << step.waitFor << "\n"
                                                               << test::Visible(caller.Received());
        caller.Write(step.keys);
    }
    ASSERT_TRUE(caller.WaitFor("Ballotix Command", kPatienceMs));
    // The local console showed the session as the caller saw it.
    EXPECT_TRUE(console.WaitForOutput("Which Choice?", kPatienceMs));

    const auto hungUp = std::chrono::steady_clock::now();
    caller.HangUp();
    EXPECT_EQ(console.WaitExit(kPatienceMs), 0);
    // Shown, not judged: speed is the benchmarks' business.
    ::testing::Test::RecordProperty(
        "hangUpToExitMs", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               std::chrono::steady_clock::now() - hungUp)
                                               .count()));
    EXPECT_TRUE(PtyScreenShows(console.Screen(), "Lost carrier, exiting Ballotix..."))
        << PtyScreenText(console.Screen());
    EXPECT_TRUE(PtyScreenShows(console.Screen(), "Taking modem off-hook..."));
    ExpectVoteAndCarrierLoss(node);
}

TEST(CallerConnectionE2E, PseudoTerminalCallerVotesThenHangsUp) {
    Node node;
    // The caller's pty is also the door's terminal, as when a BBS runs a door on a pty:
    // the door then has no local console of its own.
    PtyRunner caller;
    ASSERT_TRUE(caller.Start(BALLOTIX_BIN, node.Args(), node.dir.path()));
    for (const Step& step : kVoteSteps) {
        ASSERT_TRUE(caller.WaitForOutput(step.waitFor, kPatienceMs))
            << step.waitFor << "\n"
            << test::Visible(caller.Output());
        caller.Write(step.keys);
    }
    ASSERT_TRUE(caller.WaitForOutput("Ballotix Command", kPatienceMs));
    // Raw mode: the door's line has neither echo nor line editing while it runs.
    termios mode{};
    ASSERT_EQ(tcgetattr(caller.TerminalFd(), &mode), 0);
    EXPECT_EQ(mode.c_lflag & (ICANON | ECHO), 0u);
    // Nothing for the SysOp reaches the caller's line.
    EXPECT_EQ(caller.Output().find("\x1b[?25"), std::string::npos);

    caller.HangUp();
    EXPECT_EQ(caller.WaitExit(kPatienceMs), 0);
    ExpectVoteAndCarrierLoss(node);
}

// The orderly end of a session, here the BBS ending the door (SIGTERM), puts the caller's
// terminal back; a quit ends the same way after its pause, which is tested in process.
TEST(CallerConnectionE2E, PseudoTerminalIsPutBackWhenTheBbsEndsTheDoor) {
    Node node;
    PtyRunner caller;
    ASSERT_TRUE(caller.Start(BALLOTIX_BIN, node.Args(), node.dir.path()));
    ASSERT_TRUE(caller.WaitForOutput("Ballotix Command", kPatienceMs)) << caller.Output();
    caller.Kill(SIGTERM);
    EXPECT_EQ(caller.WaitExit(kPatienceMs), 0);
    termios mode{};
    ASSERT_EQ(tcgetattr(caller.TerminalFd(), &mode), 0);
    EXPECT_EQ(mode.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
    EXPECT_TRUE(node.Log().ends_with("Ballotix: Terminated at " +
                                     node.Log().substr(node.Log().rfind(" at ") + 4)));
    EXPECT_TRUE(node.Log().ends_with(kRule + "\r\n"));
}

TEST(CallerConnectionE2E, PseudoTerminalIsPutBackAfterACrash) {
    Node node;
    PtyRunner caller;
    ASSERT_TRUE(caller.Start(BALLOTIX_BIN, node.Args(), node.dir.path()));
    ASSERT_TRUE(caller.WaitForOutput("Ballotix Command", kPatienceMs)) << caller.Output();
    caller.Kill(SIGABRT);  // a crash: SIGSEGV would be the sanitizers' to report
    EXPECT_EQ(caller.WaitExit(kPatienceMs), 128 + SIGABRT);
    termios mode{};
    ASSERT_EQ(tcgetattr(caller.TerminalFd(), &mode), 0);
    EXPECT_EQ(mode.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
}

TEST(CallerConnectionE2E, PipePairCallerQuits) {
    Node node;
    CallerEnd caller(CallerEndKind::kPipes);
    ASSERT_TRUE(caller.ok());
    PtyRunner console;
    console.childStdin = caller.doorInput();
    console.childStdout = caller.doorOutput();
    ASSERT_TRUE(console.Start(BALLOTIX_BIN, node.Args(), node.dir.path()));
    caller.ReleaseDoorEnds();
    ASSERT_TRUE(caller.WaitFor("Ballotix Command", kPatienceMs)) << caller.Received();
    caller.Write("Q");
    ASSERT_TRUE(caller.WaitFor("Quit Ballotix? Are you Sure?", kPatienceMs));
    caller.Write("Y");
    // The goodbye reaches the caller; the door's pause after it, its last log line and exit
    // code are tested in process on the fake clock.
    EXPECT_TRUE(caller.WaitFor("One Moment...", kPatienceMs)) << caller.Received();
}

TEST(CallerConnectionE2E, CallerGoneBeforeTheStartIsNoCarrier) {
    Node node;
    CallerEnd caller(CallerEndKind::kSocketPair);
    ASSERT_TRUE(caller.ok());
    caller.HangUp();
    PtyRunner console;
    console.childStdin = caller.doorInput();
    console.childStdout = caller.doorOutput();
    ASSERT_TRUE(console.Start(BALLOTIX_BIN, node.Args(), node.dir.path()));
    caller.ReleaseDoorEnds();
    EXPECT_EQ(console.WaitExit(kPatienceMs), 9);
    EXPECT_NE(
        console.Output().find(
            "Sorry, no carrier found on com port 1. Use /T for test mode. Aborting Ballotix."),
        std::string::npos)
        << PtyScreenText(console.Screen());
    EXPECT_NE(node.Log().find("Carrier lost on com port 1, exiting Ballotix!!\r\n"),
              std::string::npos);
}

// Without a console of its own the door writes what ends it to standard error, never to the
// caller's line.
TEST(CallerConnectionE2E, HeadlessStartSaysWhyItEndsOnStandardError) {
    Node node;
    std::filesystem::remove(std::filesystem::path(node.dir.path()) / "node1" / "dorinfo1.def");
    int errors[2];
    ASSERT_EQ(pipe(errors), 0);
    PtyRunner caller;
    caller.childStderr = errors[1];
    ASSERT_TRUE(caller.Start(BALLOTIX_BIN, node.Args(), node.dir.path()));
    close(errors[1]);
    EXPECT_EQ(caller.WaitExit(kPatienceMs), 1);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(errors[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    close(errors[0]);
    // Cut to an abort message's 80 characters, which a long scratch path (TMPDIR) reaches.
    const std::string message = "Can't find " + node.nodeDir + "DORINFO1.DEF, aborting Ballotix.";
    EXPECT_NE(text.find(message.substr(0, 80) + "\n"), std::string::npos) << text;
    EXPECT_EQ(caller.Output().find("Can't find"), std::string::npos) << caller.Output();
}

// Without "/IM" the caller is on the serial line, not on standard input and output: with
// BXPORTS.INF naming a line that is not there, the port cannot be opened (exit 3). The line is
// named so that no test ever opens the machine's own COM1.
TEST(CallerConnectionE2E, WithoutImTheCallerIsOnTheSerialLine) {
    Node node;
    node.dir.WriteLines("BXPORTS.INF", {"1 /dev/ttyBallotixNoSuchLine"});
    PtyRunner console;
    ASSERT_TRUE(console.Start(BALLOTIX_BIN, {"/Q", "/P" + node.nodeDir}, node.dir.path()));
    EXPECT_EQ(console.WaitExit(kPatienceMs), 3);
    EXPECT_NE(console.Output().find("Sorry, could not open com port 1. Aborting Ballotix."),
              std::string::npos)
        << PtyScreenText(console.Screen());
}

}  // namespace
}  // namespace ballotix
