// Two door processes, each on a pseudo-terminal of its own, vote on the same booth at the
// same moment: both votes count and the booth and voter files stay in step.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/harness/door_test_util.h"
#include "tests/harness/pty_runner.h"
#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

// Keeps the door's own waits from turning into a hung test; never a measure of speed.
constexpr int kPatienceMs = 30000;

using test::CrlfLines;
using test::PtyRunner;
using test::PtyScreenText;

TEST(ConcurrentVoteE2E, TwoNodesVotingAtOnceBothCount) {
    test::ScratchDir dir;
    std::filesystem::copy(std::string(SOURCE_DIR) + "/demo", dir.path(),
                          std::filesystem::copy_options::recursive);
    const std::vector<std::string> booth = CrlfLines(dir.Read("SEASONS.VTE"));
    ASSERT_EQ(booth.size(), 17u);
    ASSERT_EQ(booth[5], "7") << "the demo booth has changed";
    ASSERT_EQ(booth[12], "Summer");
    ASSERT_EQ(booth[14], "Autumn");
    const std::vector<std::string> votersBefore = CrlfLines(dir.Read("SEASONS.DAT"));

    PtyRunner one, two;
    ASSERT_TRUE(one.Start(BALLOTIX_BIN, {"/T"}, dir.path()));
    ASSERT_TRUE(two.Start(BALLOTIX_BIN, {"/T"}, dir.path()));
    // Keys go only to the prompt the door waits on: keys typed on the console while the door
    // is still writing are dropped, as the SysOp's keyboard always is during output.
    struct Step {
        std::string prompt, keysOne, keysTwo;
    } toTheChoice[] = {
        {"Enter user name to use [Enter=quit]:", "Node One\r", "Node Two\r"},
        {"Press any key to continue...", " ", " "},  // the name taken
        {"Press any key to continue...", " ", " "},  // the banner
        {"Ballotix Command [?=help]:", "V", "V"},
        {"Which Booth?", "1\r", "1\r"},
    };
    for (const Step& step : toTheChoice) {
        ASSERT_TRUE(one.WaitForPrompt(step.prompt, kPatienceMs)) << step.prompt << "\n"
                                                                 << PtyScreenText(one.Screen());
        ASSERT_TRUE(two.WaitForPrompt(step.prompt, kPatienceMs)) << step.prompt << "\n"
                                                                 << PtyScreenText(two.Screen());
        one.Write(step.keysOne);
        two.Write(step.keysTwo);
    }
    // Both have loaded the booth and wait for the choice; now both answer at once.
    ASSERT_TRUE(one.WaitForPrompt("Which Choice?", kPatienceMs)) << PtyScreenText(one.Screen());
    ASSERT_TRUE(two.WaitForPrompt("Which Choice?", kPatienceMs)) << PtyScreenText(two.Screen());
    one.Write("2\r");
    two.Write("3\r");
    for (PtyRunner* door : {&one, &two}) {
        for (const auto& [prompt, keys] :
             {std::pair{"G)raph Results", "Q"}, std::pair{"Which Booth?", "\r"},
              std::pair{"Ballotix Command [?=help]:", "Q"},
              std::pair{"Quit Ballotix? Are you Sure?", "Y"}}) {
            ASSERT_TRUE(door->WaitForPrompt(prompt, kPatienceMs)) << prompt << "\n"
                                                                  << PtyScreenText(door->Screen());
            door->Write(keys);
        }
    }
    // Both votes are in once the goodbyes show (the door's pause after it, its last log line
    // and exit code are tested in process on the fake clock).
    EXPECT_TRUE(one.WaitForScreen("One Moment...", kPatienceMs)) << PtyScreenText(one.Screen());
    EXPECT_TRUE(two.WaitForScreen("One Moment...", kPatienceMs)) << PtyScreenText(two.Screen());

    const std::vector<std::string> after = CrlfLines(dir.Read("SEASONS.VTE"));
    ASSERT_EQ(after.size(), 17u);
    EXPECT_EQ(after[5], "9");
    EXPECT_EQ(after[11], "4");  // Summer
    EXPECT_EQ(after[13], "2");  // Autumn

    const std::vector<std::string> voters = CrlfLines(dir.Read("SEASONS.DAT"));
    ASSERT_EQ(voters.size(), 2 * 9u);
    EXPECT_TRUE(std::equal(votersBefore.begin(), votersBefore.end(), voters.begin()));
    std::vector<std::string> added(voters.begin() + votersBefore.size(), voters.end());
    if (added[0] == "NODE TWO") {
        std::swap(added[0], added[2]);
        std::swap(added[1], added[3]);
    }
    EXPECT_EQ(added, (std::vector<std::string>{"NODE ONE", "2", "NODE TWO", "3"}));
}

}  // namespace
}  // namespace ballotix
