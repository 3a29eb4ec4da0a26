// The built door in its edit-only mode under a pseudo-terminal, as the setup utility starts
// it ("/E /T BALLOTIX.CFG"): one booth edited and saved, exit code 0. And a vote that another
// door process casts while the editor holds the booth: the save never drops it unasked.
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

using test::CrlfLines;
using test::PtyRunner;
using test::PtyScreenText;

// Keys are typed only when the door waits for them, at the prompt the step names: keys typed
// on the local console while the door writes are the SysOp's, and dropped.
struct Step {
    std::string prompt, keys;
};

std::string RightTrimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The screen has changed since the last keys were typed and the cursor's row ends with the
// prompt: the door has drawn its screen and waits there.
bool WaitForPrompt(PtyRunner& door, const std::string& prompt, const std::string& before) {
    const std::string wanted = RightTrimmed(prompt);
    for (int waited = 0; waited < kPatienceMs; waited += 20) {
        door.ReadFor(20);
        const std::string row = PtyScreenRow(door.Screen(), door.Screen().row + 1);
        if (PtyScreenText(door.Screen()) != before && row.ends_with(wanted)) return true;
        if (!door.Running()) return false;
    }
    return false;
}

::testing::AssertionResult Walk(PtyRunner& door, const std::vector<Step>& steps) {
    std::string before;
    for (const Step& step : steps) {
        if (!WaitForPrompt(door, step.prompt, before)) {
            return ::testing::AssertionFailure() << "no " << step.prompt << "\n"
                                                 << PtyScreenText(door.Screen());
        }
        before = PtyScreenText(door.Screen());
        door.Write(step.keys);
    }
    return ::testing::AssertionSuccess();
}

void CopyDemo(const test::ScratchDir& dir) {
    std::filesystem::copy(std::string(SOURCE_DIR) + "/demo", dir.path(),
                          std::filesystem::copy_options::recursive);
}

const std::string kEditorPrompt = "Booth Editor Command [?=help]:";
const std::string kPressAnyKey = "Press any key to continue...";
const std::string kBoothPrompt = "Enter=Quit]:";

const std::vector<Step> kOpenSeasons = {
    {"Enter user name to use [Enter=quit]:", "Editor Test\r"},
    {kPressAnyKey, " "},
    {kBoothPrompt, "1\r"},
    {kEditorPrompt, "1\r"},
    {"Enter new booth name:", "Edited season\r"},
    // Expert mode, so that what the save says stays on the screen.
    {kEditorPrompt, "X"},
};

TEST(BoothEditorE2E, EditOnlyModeEditsOneBoothSavesAndExits) {
    test::ScratchDir dir;
    CopyDemo(dir);
    const std::vector<std::string> boothBefore = CrlfLines(dir.Read("SEASONS.VTE"));
    ASSERT_EQ(boothBefore[0], "Favourite season") << "the demo booth has changed";
    const std::string votersBefore = dir.Read("SEASONS.DAT");
    const std::string configBefore = dir.Read("BALLOTIX.CFG");

    PtyRunner door;
    ASSERT_TRUE(door.Start(BALLOTIX_BIN, {"/E", "/T", "BALLOTIX.CFG"}, dir.path()));
    ASSERT_TRUE(door.WaitForScreen(">>Edit ONLY Mode Activated<<", kPatienceMs))
        << PtyScreenText(door.Screen());
    std::vector<Step> steps = kOpenSeasons;
    steps.insert(steps.end(),
                 {{kEditorPrompt, "S"}, {"Save new changes? [Y,n]:", "y"}, {kEditorPrompt, "Q"}});
    ASSERT_TRUE(Walk(door, steps));
    EXPECT_EQ(door.WaitExit(kPatienceMs), 0) << PtyScreenText(door.Screen());
    const std::string screen = PtyScreenText(door.Screen());
    EXPECT_NE(screen.find("Editing SEASONS.DAT...Finished!"), std::string::npos) << screen;

    std::vector<std::string> boothAfter = boothBefore;
    boothAfter[0] = "Edited season";
    EXPECT_EQ(CrlfLines(dir.Read("SEASONS.VTE")), boothAfter);
    EXPECT_EQ(dir.Read("SEASONS.DAT"), votersBefore);
    // Written back whole: the same list, with the comment block after it.
    const std::vector<std::string> config = CrlfLines(dir.Read("BALLOTIX.CFG"));
    const std::vector<std::string> listBefore = CrlfLines(configBefore);
    ASSERT_GE(config.size(), 15u);
    EXPECT_TRUE(std::equal(config.begin(), config.begin() + 15, listBefore.begin()));
    const std::string log = dir.Read("BALLOTIX.LOG");
    EXPECT_NE(log.find("User edited booth #1\r\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("User exiting"), std::string::npos) << log;
}

TEST(BoothEditorE2E, VoteCastWhileEditingIsKeptUnlessTheEditorWritesOverIt) {
    test::ScratchDir dir;
    CopyDemo(dir);
    const std::vector<std::string> boothBefore = CrlfLines(dir.Read("SEASONS.VTE"));
    ASSERT_EQ(boothBefore[5], "7") << "the demo booth has changed";
    const std::string votersBefore = dir.Read("SEASONS.DAT");

    PtyRunner editor;
    ASSERT_TRUE(editor.Start(BALLOTIX_BIN, {"/E", "/T", "BALLOTIX.CFG"}, dir.path()));
    ASSERT_TRUE(Walk(editor, kOpenSeasons));

    // Another node votes while the editor holds the booth.
    PtyRunner voter;
    ASSERT_TRUE(voter.Start(BALLOTIX_BIN, {"/T"}, dir.path()));
    ASSERT_TRUE(Walk(voter, {{"Enter user name to use [Enter=quit]:", "Node Two\r"},
                             {kPressAnyKey, " "},
                             {kPressAnyKey, " "},
                             {"Ballotix Command [?=help]:", "V"},
                             {kBoothPrompt, "1\r"},
                             {kBoothPrompt, "3\r"},
                             {"[Enter=Both]:", "Q"},
                             {kBoothPrompt, "\r"},
                             {"Ballotix Command [?=help]:", "Q"},
                             {"Quit Ballotix? Are you Sure? [Y,n]:", "Y"}}));
    // The vote is in once the goodbye shows (the door's pause after it is tested in process).
    ASSERT_TRUE(voter.WaitForScreen("One Moment...", kPatienceMs)) << PtyScreenText(voter.Screen());
    ASSERT_EQ(CrlfLines(dir.Read("SEASONS.VTE"))[5], "8");

    // The save finds the vote, asks, and the editor drops its edit: the booth comes again.
    ASSERT_TRUE(Walk(editor, {{kEditorPrompt, "S"},
                              {"Save new changes? [Y,n]:", "y"},
                              {"Write your changes over theirs? [y,N]:", ""}}));
    EXPECT_NE(PtyScreenText(editor.Screen())
                  .find("Another caller changed this booth while you were editing."),
              std::string::npos)
        << PtyScreenText(editor.Screen());
    // Dropped: the booth comes again with the vote; edited again, it saves without a question.
    ASSERT_TRUE(Walk(editor, {{"Write your changes over theirs? [y,N]:", "n"},
                              {kEditorPrompt, "1\r"},
                              {"Enter new booth name:", "Edited season\r"},
                              {kEditorPrompt, "S"},
                              {"Save new changes? [Y,n]:", "y"},
                              {kEditorPrompt, "Q"}}));
    EXPECT_EQ(editor.WaitExit(kPatienceMs), 0) << PtyScreenText(editor.Screen());
    const std::string screen = PtyScreenText(editor.Screen());
    EXPECT_EQ(screen.find("Another caller"), screen.rfind("Another caller")) << screen;

    const std::vector<std::string> booth = CrlfLines(dir.Read("SEASONS.VTE"));
    ASSERT_EQ(booth.size(), boothBefore.size());
    EXPECT_EQ(booth[0], "Edited season");
    EXPECT_EQ(booth[5], "8");
    EXPECT_EQ(booth[13], "2") << "Autumn kept the vote";
    EXPECT_EQ(dir.Read("SEASONS.DAT"), votersBefore + "NODE TWO\r\n3\r\n");
}

}  // namespace
}  // namespace ballotix
