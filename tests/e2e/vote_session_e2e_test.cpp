// A whole local test session of the built door under a pseudo-terminal: sign on, list the
// booths, vote, see the results, quit; then the booth, voter and log files on the disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/harness/door_test_util.h"
#include "tests/harness/pty_runner.h"
#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

// Keeps the door's own waits from turning into a hung test; never a measure of speed.
constexpr int kPatienceMs = 30000;

using test::CrlfText;
using test::PtyRunner;
using test::PtyScreenText;

TEST(VoteSessionE2E, LocalCallerVotesAndSeesTheResults) {
    test::ScratchDir dir;
    std::filesystem::copy(std::string(SOURCE_DIR) + "/demo", dir.path(),
                          std::filesystem::copy_options::recursive);
    // The demo's booth is the sample booth that allows changed votes.
    const std::vector<std::string> boothBefore = test::SampleBooth{.change = true}.Lines();
    ASSERT_EQ(dir.Read("SEASONS.VTE"), CrlfText(boothBefore)) << "the demo booth has changed";
    const std::string votersBefore = dir.Read("SEASONS.DAT");

    PtyRunner door;
    ASSERT_TRUE(door.Start(BALLOTIX_BIN, {"/T"}, dir.path()));
    // Each step types only once the door waits at the step's prompt: keys typed on the console
    // while the door writes are dropped.
    struct Step {
        std::string shown, prompt, keys;
    } steps[] = {
        {"", "Enter user name to use [Enter=quit]:", "Test Caller\r"},
        {"All records will be recorded using the name TEST CALLER.", "Press any key to continue...",
         " "},
        {"Multi-Compatible", "Press any key to continue...", " "},
        {"", "Ballotix Command [?=help]:", "L"},
        {"Favourite text editor", "Press any key to continue...", " "},
        {"", "Ballotix Command [?=help]:", "V"},
        {"", "Which Booth?", "1\r"},
        {"", "Which Choice?", "2\r"},
        {"", "G)raph Results", "C"},
        {"Percent", "Press any key to continue...", " "},
        {"The most popular choice(s):", "Press any key to continue...", " "},
        {"", "Which Booth?", "\r"},
        {"", "Ballotix Command [?=help]:", "Q"},
        {"", "Quit Ballotix? Are you Sure?", "Y"},
    };
    // The door's pause after the goodbye, its last log line and exit code are tested in
    // process on the fake clock.
    for (const Step& step : steps) {
        ASSERT_TRUE(door.WaitForPrompt(step.prompt, kPatienceMs)) << step.prompt << "\n"
                                                                  << PtyScreenText(door.Screen());
        EXPECT_NE(PtyScreenText(door.Screen()).find(step.shown), std::string::npos)
            << step.shown << "\n"
            << PtyScreenText(door.Screen());
        door.Write(step.keys);
    }
    ASSERT_TRUE(door.WaitForScreen("One Moment...", kPatienceMs)) << PtyScreenText(door.Screen());

    std::vector<std::string> boothAfter = boothBefore;
    boothAfter[5] = "8";
    boothAfter[11] = "4";
    EXPECT_EQ(dir.Read("SEASONS.VTE"), CrlfText(boothAfter));
    EXPECT_EQ(dir.Read("SEASONS.DAT"), votersBefore + "TEST CALLER\r\n2\r\n");
    const std::string log = dir.Read("BALLOTIX.LOG");
    EXPECT_NE(log.find(std::string(78, '\xC4') + "\r\n"), std::string::npos);
    EXPECT_NE(log.find("User voted on booth #1\r\n"), std::string::npos) << log;
}

}  // namespace
}  // namespace ballotix
