// The built door in its edit-only mode under a pseudo-terminal, as the setup utility starts
// it ("/E /T BALLOTIX.CFG"): one booth edited and saved, exit code 0. And a vote that another
// door process casts while the editor holds the booth: the save never drops it unasked.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/harness/pty_runner.h"
#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

// Keeps the door's own waits from turning into a hung test; never a measure of speed.
constexpr int kPatienceMs = 30000;

using test::PtyRunner;
using test::PtyScreenText;

std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = bytes.find("\r\n"); end != std::string::npos;
         end = bytes.find("\r\n", start)) {
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

struct Step {
    std::string waitFor, keys;
};

::testing::AssertionResult Walk(PtyRunner& door, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        if (!door.WaitForScreen(step.waitFor, kPatienceMs)) {
            return ::testing::AssertionFailure() << "no " << step.waitFor << "\n"
                                                 << PtyScreenText(door.Screen());
        }
        door.Write(step.keys);
    }
    return ::testing::AssertionSuccess();
}

void CopyDemo(const test::ScratchDir& dir) {
    std::filesystem::copy(std::string(SOURCE_DIR) + "/demo", dir.path(),
                          std::filesystem::copy_options::recursive);
}

const std::vector<Step> kOpenSeasons = {
    {"Enter user name", "Editor Test\r"},
    {"All records will be recorded", " "},
    {"Which Booth?", "1\r"},
    {"Booth Editor Command", "1\r"},
    {"Enter new booth name:", "Edited season\r"},
    {"1)  Booth Name: Edited season", ""},
};

TEST(BoothEditorE2E, EditOnlyModeEditsOneBoothSavesAndExits) {
    test::ScratchDir dir;
    CopyDemo(dir);
    const std::vector<std::string> boothBefore = Lines(dir.Read("SEASONS.VTE"));
    ASSERT_EQ(boothBefore[0], "Favourite season") << "the demo booth has changed";
    const std::string votersBefore = dir.Read("SEASONS.DAT");
    const std::string configBefore = dir.Read("BALLOTIX.CFG");

    PtyRunner door;
    ASSERT_TRUE(door.Start(BALLOTIX_BIN, {"/E", "/T", "BALLOTIX.CFG"}, dir.path()));
    ASSERT_TRUE(door.WaitForScreen(">>Edit ONLY Mode Activated<<", kPatienceMs))
        << PtyScreenText(door.Screen());
    ASSERT_TRUE(Walk(door, kOpenSeasons));
    // Expert mode first, so the save's lines stay on the screen (no menu is drawn after them).
    ASSERT_TRUE(Walk(door, {{"Booth Editor Command", "XS"},
                            {"Save new changes?", "y"},
                            {"Editing SEASONS.DAT...Finished!", "Q"}}));
    EXPECT_EQ(door.WaitExit(kPatienceMs), 0) << PtyScreenText(door.Screen());

    std::vector<std::string> boothAfter = boothBefore;
    boothAfter[0] = "Edited season";
    EXPECT_EQ(Lines(dir.Read("SEASONS.VTE")), boothAfter);
    EXPECT_EQ(dir.Read("SEASONS.DAT"), votersBefore);
    // Written back whole: the same list, with the comment block after it.
    const std::vector<std::string> config = Lines(dir.Read("BALLOTIX.CFG"));
    const std::vector<std::string> listBefore = Lines(configBefore);
    ASSERT_GE(config.size(), 15u);
    EXPECT_TRUE(std::equal(config.begin(), config.begin() + 15, listBefore.begin()));
    const std::string log = dir.Read("BALLOTIX.LOG");
    EXPECT_NE(log.find("User edited booth #1\r\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("User exiting"), std::string::npos) << log;
}

TEST(BoothEditorE2E, VoteCastWhileEditingIsKeptUnlessTheEditorWritesOverIt) {
    test::ScratchDir dir;
    CopyDemo(dir);
    const std::vector<std::string> boothBefore = Lines(dir.Read("SEASONS.VTE"));
    ASSERT_EQ(boothBefore[5], "7") << "the demo booth has changed";
    const std::string votersBefore = dir.Read("SEASONS.DAT");

    PtyRunner editor;
    ASSERT_TRUE(editor.Start(BALLOTIX_BIN, {"/E", "/T", "BALLOTIX.CFG"}, dir.path()));
    ASSERT_TRUE(Walk(editor, kOpenSeasons));

    // Another node votes while the editor holds the booth.
    PtyRunner voter;
    ASSERT_TRUE(voter.Start(BALLOTIX_BIN, {"/T"}, dir.path()));
    ASSERT_TRUE(Walk(voter, {{"Enter user name", "Node Two\r"},
                             {"All records will be recorded", " "},
                             {"Multi-Compatible", " "},
                             {"Ballotix Command", "V"},
                             {"Which Booth?", "1\r"},
                             {"Which Choice?", "3\r"},
                             {"G)raph Results", "Q\r"},
                             {"Ballotix Command", "Q"},
                             {"Quit Ballotix? Are you Sure?", "Y"}}));
    ASSERT_EQ(voter.WaitExit(kPatienceMs), 0) << PtyScreenText(voter.Screen());
    ASSERT_EQ(Lines(dir.Read("SEASONS.VTE"))[5], "8");

    // The save finds the vote, asks, and the editor drops its edit: the booth comes again.
    ASSERT_TRUE(Walk(editor, {{"Booth Editor Command", "S"},
                              {"Save new changes?", "y"},
                              {"Another caller changed this booth while you were editing.", ""},
                              {"Write your changes over theirs?", "n"},
                              {"6)  Total votes: 8", "X1\r"},
                              {"Enter new booth name:", "Edited season\rS"},
                              {"Save new changes?", "y"},
                              {"Editing SEASONS.DAT...Finished!", "Q"}}));
    EXPECT_EQ(editor.WaitExit(kPatienceMs), 0) << PtyScreenText(editor.Screen());

    const std::vector<std::string> booth = Lines(dir.Read("SEASONS.VTE"));
    ASSERT_EQ(booth.size(), boothBefore.size());
    EXPECT_EQ(booth[0], "Edited season");
    EXPECT_EQ(booth[5], "8");
    EXPECT_EQ(booth[13], "2") << "Autumn kept the vote";
    EXPECT_EQ(dir.Read("SEASONS.DAT"), votersBefore + "NODE TWO\r\n3\r\n");
}

}  // namespace
}  // namespace ballotix
