// The built door creating booths under pseudo-terminals, as the setup utility starts it: one
// booth by "/C /T", and two nodes confirming a booth each at the same moment.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/door_steps.h"
#include "tests/harness/door_test_util.h"
#include "tests/harness/manage_test_util.h"
#include "tests/harness/pty_runner.h"
#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

// Keeps the door's own waits from turning into a hung test; never a measure of speed.
constexpr int kPatienceMs = 30000;

using test::PtyRunner;
using test::PtyScreenText;

using Step = test::DoorStep;
using test::CreateStepsToConfirmation;

// Month without a leading zero, two-digit day and year, as the booth file's creation date.
std::string TodayShort() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[48];
    std::snprintf(text, sizeof text, "%d-%02d-%02d", local.tm_mon + 1, local.tm_mday,
                  local.tm_year % 100);
    return text;
}

void Follow(PtyRunner& door, const std::vector<Step>& steps) {
    test::FollowSteps(door, steps, kPatienceMs);
}

void FinishWithoutMore(PtyRunner& door) {
    Follow(door, test::CreateStepsToTheEnd());
}

TEST(CreateBoothE2E, CreateOnlyModeMakesOneBoothAndExitsZero) {
    test::ScratchDir dir;
    test::WriteConfig(dir, 2, 100, {{"OLD", "Old booth"}});
    PtyRunner door;
    ASSERT_TRUE(door.Start(BALLOTIX_BIN, {"/C", "/T", "BALLOTIX.CFG"}, dir.path()));
    Follow(door, CreateStepsToConfirmation("Local Sysop", "fresh"));
    door.Write("\r");
    FinishWithoutMore(door);
    EXPECT_EQ(door.WaitExit(kPatienceMs), 0) << PtyScreenText(door.Screen());

    EXPECT_EQ(test::ListedBooths(dir.Read("BALLOTIX.CFG")),
              (std::vector<std::string>{"OLD", "Fresh"}));
    EXPECT_EQ(dir.Read("Fresh.VTE"),
              test::CrlfText({"Booth fresh", "LOCAL SYSOP", TodayShort(), "no", "no", "0", "0",
                              "Which one?", "1", "0", "Yes"}));
    EXPECT_NE(dir.Read("BALLOTIX.LOG").find("Created new booth #2\r\n"), std::string::npos);
}

TEST(CreateBoothE2E, TwoNodesCreatingAtOnceKeepBothBooths) {
    test::ScratchDir dir;
    test::WriteConfig(dir, 2, 100, {{"OLD", "Old booth"}});
    PtyRunner one, two;
    ASSERT_TRUE(one.Start(BALLOTIX_BIN, {"/C", "/T", "BALLOTIX.CFG"}, dir.path()));
    ASSERT_TRUE(two.Start(BALLOTIX_BIN, {"/C", "/T", "BALLOTIX.CFG"}, dir.path()));
    const std::vector<Step> stepsOne = CreateStepsToConfirmation("Node One", "north");
    const std::vector<Step> stepsTwo = CreateStepsToConfirmation("Node Two", "south");
    for (size_t i = 0; i < stepsOne.size(); ++i) {
        Follow(one, {stepsOne[i]});
        Follow(two, {stepsTwo[i]});
    }
    // Both have read the list of one booth and wait at the confirmation; both confirm now.
    one.Write("\r");
    two.Write("\r");
    FinishWithoutMore(one);
    FinishWithoutMore(two);
    EXPECT_EQ(one.WaitExit(kPatienceMs), 0) << PtyScreenText(one.Screen());
    EXPECT_EQ(two.WaitExit(kPatienceMs), 0) << PtyScreenText(two.Screen());

    std::vector<std::string> listed = test::ListedBooths(dir.Read("BALLOTIX.CFG"));
    ASSERT_EQ(listed.size(), 3u) << dir.Read("BALLOTIX.CFG");
    EXPECT_EQ(listed[0], "OLD");
    if (listed[1] == "South") std::swap(listed[1], listed[2]);
    EXPECT_EQ(listed[1], "North");
    EXPECT_EQ(listed[2], "South");
    EXPECT_TRUE(dir.Exists("North.VTE"));
    EXPECT_TRUE(dir.Exists("South.VTE"));
    const std::string log = dir.Read("BALLOTIX.LOG");
    EXPECT_NE(log.find("Created new booth #2\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Created new booth #3\r\n"), std::string::npos) << log;
}

}  // namespace
}  // namespace ballotix
