// A board installed deep in the tree: a data directory and a node directory whose paths are
// 200 characters long. The built door runs a whole session from there and writes its files
// where they belong; bxsetup opens the configuration there and saves it whole.
#include <gtest/gtest.h>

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
using test::PtyScreenText;

// Keeps the programs' own waits from turning into a hung test; never a measure of speed.
constexpr int kPatienceMs = 30000;
constexpr size_t kDeepPath = 200;
constexpr const char* kEsc = "\x1b";
constexpr const char* kF10 = "\x1b[21~";

// A directory of the scratch directory whose absolute path is exactly kDeepPath long.
std::string DeepDirectory(const test::ScratchDir& dir, char letter) {
    const std::string path =
        dir.path() + "/" + std::string(kDeepPath - dir.path().size() - 1, letter);
    std::filesystem::create_directory(path);
    return path;
}

struct DeepBoard {
    test::ScratchDir dir;
    std::string dataDir = DeepDirectory(dir, 'D');
    std::string nodeDir = DeepDirectory(dir, 'N');
    std::string configPath = dataDir + "/BALLOTIX.CFG";
    std::string logPath = nodeDir + "/NODE1.LOG";
    std::vector<std::string> configLines = {"2",
                                            "1",
                                            "100",
                                            dataDir + "/",
                                            logPath,
                                            "The Deep Board",
                                            "SAMPLE SYSOP",
                                            "0",
                                            "1",
                                            "SEASONS",
                                            "Which season do you like best?"};
    DeepBoard() {
        for (const char* name : {"SEASONS.VTE", "SEASONS.DAT", "BLOXLEV.INF"}) {
            std::filesystem::copy_file(std::string(SOURCE_DIR) + "/demo/" + name,
                                       dataDir + "/" + name);
        }
        dir.WriteRaw(configPath.substr(dir.path().size() + 1), test::ConfigFileText(configLines));
        dir.WriteRaw(nodeDir.substr(dir.path().size() + 1) + "/dorinfo1.def",
                     "The Deep Board\nSAMPLE\nSYSOP\nCOM1\n38400 BAUD,N,8,1\n0\nJOHN\n"
                     "PUBLIC\nSpringfield\n0\n50\n45\n-1\n");
    }
    std::string Read(const std::string& path) const {
        return dir.Read(path.substr(dir.path().size() + 1));
    }
};

TEST(LongPathsE2E, ASessionVotesFromDeepDirectories) {
    DeepBoard board;
    ASSERT_EQ(board.dataDir.size(), kDeepPath);
    ASSERT_EQ(board.nodeDir.size(), kDeepPath);
    const std::string votersBefore = board.Read(board.dataDir + "/SEASONS.DAT");

    CallerEnd caller(CallerEndKind::kSocketPair);
    ASSERT_TRUE(caller.ok());
    PtyRunner console;
    console.childStdin = caller.doorInput();
    console.childStdout = caller.doorOutput();
    // Started in its node directory, as a BBS starts a node's door.
    ASSERT_TRUE(console.Start(
        BALLOTIX_BIN, {"/IM", "/Q", "/P" + board.nodeDir + "/", board.configPath}, board.nodeDir));
    caller.ReleaseDoorEnds();
    const struct {
        const char* waitFor;
        const char* keys;
    } steps[] = {
        {"Ballotix Command", "V"},
        {"Which Booth?", "1\r"},
        {"Which Choice?", "2\r"},
        {"G)raph Results", "C"},
        {"Percent", " "},
        {"The most popular choice(s):", " "},
        {"Which Booth?", "\r"},
        {"Ballotix Command", "Q"},
        {"Quit Ballotix? Are you Sure?", "Y"},
        // The goodbye: the door's pause after it is tested in process.
        {"One Moment...", ""},
    };
    size_t seen = 0;
    for (const auto& step : steps) {
        // Each prompt after the one before it.
        bool found = false;
        for (int waited = 0; !found && waited < kPatienceMs; waited += 100) {
            found = caller.Received().find(step.waitFor, seen) != std::string::npos;
            if (!found) caller.ReadFor(100);
        }
        ASSERT_TRUE(found) << step.waitFor << "\n" << test::Visible(caller.Received());
        seen = caller.Received().find(step.waitFor, seen) + 1;
        caller.Write(step.keys);
    }

    std::vector<std::string> booth = test::SampleBooth{.change = true}.Lines();
    booth[5] = "8";
    booth[11] = "4";  // Summer, choice 2
    EXPECT_EQ(board.Read(board.dataDir + "/SEASONS.VTE"), test::CrlfText(booth));
    EXPECT_EQ(board.Read(board.dataDir + "/SEASONS.DAT"), votersBefore + "JOHN PUBLIC\r\n2\r\n");
    const std::string log = board.Read(board.logPath);
    EXPECT_NE(log.find("User voted on booth #1\r\n"), std::string::npos) << log;
    // The configured log was written, not the default one beside it.
    EXPECT_FALSE(std::filesystem::exists(board.nodeDir + "/BALLOTIX.LOG"));
}

TEST(LongPathsE2E, BxsetupOpensADeepConfigurationAndSavesIt) {
    DeepBoard board;
    PtyRunner setup;
    ASSERT_TRUE(setup.Start(BXSETUP_BIN, {board.configPath}, board.nodeDir));
    ASSERT_TRUE(setup.WaitForScreen("Exit to DOS", kPatienceMs)) << PtyScreenText(setup.Screen());
    EXPECT_EQ(PtyScreenText(setup.Screen()).find("creating new file"), std::string::npos)
        << PtyScreenText(setup.Screen());
    setup.Write("\r");
    ASSERT_TRUE(setup.WaitForScreen("Name of System Operator:", kPatienceMs))
        << PtyScreenText(setup.Screen());
    ASSERT_TRUE(setup.WaitForScreen("Press F1 for a list of supported BBS programs", kPatienceMs));
    setup.ReadFor(100);
    setup.Write(kF10);
    ASSERT_TRUE(setup.WaitForScreen("Select another configuration file", kPatienceMs));
    setup.ReadFor(100);
    // Saved with its paths and booth list as they were.
    EXPECT_EQ(board.Read(board.configPath), test::ConfigFileText(board.configLines));
    setup.Write(kEsc);
    EXPECT_EQ(setup.WaitExit(kPatienceMs), 0);
}

}  // namespace
}  // namespace ballotix
