/*
 * Checks how level texts become numbers and how six of them, on alternating label and value lines,
 * fill CommandLevels. ParseLevelChecked is tried on single texts first, then LoadLevelFile on
 * files in a scratch directory, then LoadLevels through a session, where a problem becomes an exit
 * code and a screen message. A file is taken whole or not at all: after any problem tested here
 * the levels are those from before the call.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "door/records/config_file.h"
#include "door/records/level_file.h"
#include "door/session/config_loading.h"
#include "door/session/door_context.h"
#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

using test::ScratchDir;

TEST(LevelFileTest, ValueTexts) {
    // A text that starts with a digit counts as a number even when it does not convert: 100x is
    // defined with value 0. A sign in front, a blank around a word or a number above 32767 makes
    // the text undefined.
    const struct {
        const char* text;
        bool defined;
        int32_t value;
    } cases[] = {
        {"normal", true, 80}, {"NORMAL", true, 80},     {"NoRmAl", true, 80},
        {"TWIT", true, 16},   {"disgrace", true, 48},   {"Limited", true, 64},
        {"worthy", true, 96}, {"privel", true, 112},    {"favored", true, 128},
        {"extra", true, 144}, {"clerk", true, 160},     {"asstsysop", true, 176},
        {"sysop", true, 208}, {"hidden", true, 224},    {"100", true, 100},
        {"0", true, 0},       {"32767", true, 32767},   {"100x", true, 0},
        {"100 ", true, 0},    {"7-2", true, 0},         {"-2", false, 0},
        {"40000", false, 0},  {"32768", false, 0},      {"99999999999999", false, 0},
        {"", false, 0},       {"normal ", false, 0},    {" normal", false, 0},
        {"sysop1", false, 0}, {"PRIVILEGED", false, 0}, {"+5", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts at a value no case expects, so an undefined text must be seen to set 0 and not
        // just leave the variable alone.
        int32_t value = -1;
        EXPECT_EQ(ParseLevelChecked(c.text, value), c.defined);
        EXPECT_EQ(value, c.value);
        // Undefined texts are left out because ParseLevel does not apply the upper limit: it gives
        // 40000 for a text the checked form refuses with 0.
        if (c.defined) {
            EXPECT_EQ(ParseLevel(c.text), c.value);
        }
    }
    // A number beyond the usable range is still a number; beyond 32 bits it does not convert.
    EXPECT_EQ(ParseLevel("40000"), 40000);
    EXPECT_EQ(ParseLevel("99999999999999"), 0);
    EXPECT_EQ(ParseLevel("-2"), 0);
}

// Writes a label before each value, two lines a level. Fewer than six values give a file that ends
// early, which one of the bad cases uses.
std::vector<std::string> LevelLines(const std::vector<std::string>& values) {
    const char* labels[] = {"Vote level", "List level",   "Results level",
                            "Edit level", "Create level", "Delete level"};
    std::vector<std::string> lines;
    for (size_t i = 0; i < values.size(); ++i) {
        lines.push_back(labels[i % 6]);
        lines.push_back(values[i]);
    }
    return lines;
}

TEST(LevelFileTest, SixLevelsInCommandOrder) {
    ScratchDir dir;
    dir.WriteLines("BLOXLEV.INF", LevelLines({"10", "normal", "30", "Clerk", "50", "60"}));
    CommandLevels levels;
    ASSERT_EQ(LoadLevelFile("BLOXLEV.INF", levels), LevelProblem::kNone);
    EXPECT_EQ(levels, (CommandLevels{10, 80, 30, 160, 50, 60}));
}

TEST(LevelFileTest, OnlyFifteenCharactersOfAValueAreRead) {
    ScratchDir dir;
    // Read whole, the letter after the digits would make these 0.
    dir.WriteLines("BLOXLEV.INF", LevelLines({"000000000000080X", "0", "0", "0", "0", "0"}));
    CommandLevels levels;
    ASSERT_EQ(LoadLevelFile("BLOXLEV.INF", levels), LevelProblem::kNone);
    EXPECT_EQ(levels.vote, 80);

    // The first fifteen characters are all digits and far above 32767, so the level is refused.
    // With the X included the text would count as a defined 0 and the file would pass.
    dir.WriteLines("BLOXLEV.INF", LevelLines({"123456789012345X", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(LoadLevelFile("BLOXLEV.INF", levels), LevelProblem::kInvalidLevel);
}

TEST(LevelFileTest, BadOrMissingFileLeavesTheLevelsAlone) {
    ScratchDir dir;
    const CommandLevels before{1, 2, 3, 4, 5, 6};
    const std::vector<std::vector<std::string>> bad = {
        LevelLines({"10", "20", "30", "-2", "50", "60"}),
        LevelLines({"10", "20", "30", "40", "50", "wizard"}),
        LevelLines({"10", "20", "30"}),  // ends early: the missing values are empty
    };
    for (const auto& lines : bad) {
        dir.WriteLines("BLOXLEV.INF", lines);
        // Starts afresh for each file. The bad values come fourth, sixth or not at all, after good
        // ones that must not have been stored already.
        CommandLevels levels = before;
        EXPECT_EQ(LoadLevelFile("BLOXLEV.INF", levels), LevelProblem::kInvalidLevel);
        EXPECT_EQ(levels, before);
    }
    CommandLevels levels = before;
    EXPECT_EQ(LoadLevelFile("NOWHERE\\BLOXLEV.INF", levels), LevelProblem::kMissing);
    EXPECT_EQ(levels, before);
}

TEST(LevelFileTest, DoorReadsTheLevelFileOfItsDataPath) {
    test::SessionHarness h;
    h.dir.WriteLines("DATA/BLOXLEV.INF", LevelLines({"1", "2", "3", "4", "5", "twit"}));
    // The file was written with a forward slash and is looked for with a backslash, so the DOS
    // form of the path has to be translated where needed. The path carries its own closing
    // backslash.
    h.ctx.config.dataPath = "DATA\\";
    EXPECT_EQ(h.Call([&] { LoadLevels(h.ctx); }), 0);
    EXPECT_EQ(h.ctx.levels, (CommandLevels{1, 2, 3, 4, 5, 16}));
}

TEST(LevelFileTest, DoorStopsOnAMissingOrInvalidLevelFile) {
    const struct {
        const char* dataPath;
        const char* value;
        int exitCode;
        const char* message;
    } cases[] = {
        {"ELSEWHERE\\", "0", 1, "Can't find ELSEWHERE\\BLOXLEV.INF, aborting Ballotix."},
        {"DATA\\", "-2", 2, "Invalid level in BLOXLEV.INF, aborting Ballotix."},
        {"DATA\\", "40000", 2, "Invalid level in BLOXLEV.INF, aborting Ballotix."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        test::SessionHarness h;
        // Also written for the first case, whose levels are valid; there the file counts as
        // missing just because the data path points elsewhere.
        h.dir.WriteLines("DATA/BLOXLEV.INF", LevelLines({"1", "2", c.value, "4", "5", "6"}));
        h.ctx.config.dataPath = c.dataPath;
        const CommandLevels before = h.ctx.levels;
        EXPECT_EQ(h.Call([&] { LoadLevels(h.ctx); }), c.exitCode);
        EXPECT_NE(h.ScreenText().find(c.message), std::string::npos) << h.ScreenText();
        EXPECT_EQ(h.ctx.levels, before);
    }
}

}  // namespace
}  // namespace ballotix
