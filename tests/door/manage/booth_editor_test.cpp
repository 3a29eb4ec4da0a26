// The booth editor on real files: a whole editing pass and the files it writes, the command
// prompt's edge cases, rename inside the data directory, the level variants, the results
// table, and a save after another node changed the booth.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "base/text_file.h"
#include "door/main_menu.h"
#include "door/manage/booth_editor.h"
#include "door/manage/booth_editor_files.h"
#include "door/manage/booth_editor_screens.h"
#include "door/records/config_file.h"
#include "door/session/config_loading.h"
#include "door/session/door_context.h"
#include "tests/door/manage/editor_test_util.h"
#include "tests/harness/door_test_util.h"

namespace ballotix {
namespace {

using test::Choice;
using test::Count;
using test::CrlfText;
using test::EditorTest;
using test::SampleBooth;
using test::SampleConfigAsWritten;
using test::Visible;
using test::VoterLines;
using test::Voters;

using BoothList = std::vector<std::pair<std::string, std::string>>;
// Pairs of file name and description in list order. The booth numbers typed in the tests count
// from 1, so SEASONS is booth 1 and PETS is booth 2.
const BoothList kSampleList = {{"SEASONS", "Seasons"}, {"PETS", "Pets"}};

// The sample booth's lines with its name, level and question replaced.
std::vector<std::string> EditedLines(const SampleBooth& booth, const std::string& name,
                                     int minAccess, const std::string& question) {
    // The indexes below follow the order in SampleBooth::Lines: 0 is the booth's name, 6 the
    // minimum level and 7 the question.
    std::vector<std::string> lines = booth.Lines();
    lines[0] = name;
    lines[6] = std::to_string(minAccess);
    lines[7] = question;
    return lines;
}

// Booth 1 loaded into a pass and its name changed, not yet saved; false when it did not load.
bool StartEditing(DoorContext& ctx, EditorPass& pass) {
    pass.boothNumber = 1;
    if (!LoadEditorBooth(ctx, pass)) return false;
    ctx.voting.booth.BoothName = "Edited";
    pass.changed = true;
    return true;
}

TEST_F(EditorTest, EditingPassWritesConfigurationBoothAndVotersAsChanged) {
    const std::string sent = Edit(
        "1\r"                         // the booth
        "1\rBest season\r"            // its name
        "5\rWhich season is best?\r"  // the question
        "7\r25\r"                     // the minimum level
        "AMonsoon\r"                  // a fifth choice
        "6\r2\rIzoe quist\r\r\r\r"    // a voter for choice 2
        "D1\ry\r"                     // choice 1 goes, with its voters
        "Sy"                          // saved
        "Q");                         // nothing left to ask

    SampleBooth expected;
    // The 7 votes become 8 with the new voter, and deleting choice 1 takes its 2 votes away, which
    // leaves 6.
    expected.total = 6;
    // Summer had 3 votes and gains the added voter's. The new fifth choice starts at 0 and, like
    // the others, moves up one place when the first choice goes.
    expected.choices = {{4, "Summer"}, {1, "Autumn"}, {1, "Winter"}, {0, "Monsoon"}};
    EXPECT_EQ(h.dir.Read("SEASONS.VTE"),
              CrlfText(EditedLines(expected, "Best season", 25, "Which season is best?")));
    // Bob and Grace voted for the deleted choice; everyone after it moves down by one.
    EXPECT_EQ(h.dir.Read("SEASONS.DAT"), CrlfText(VoterLines({{"ALICE MARSH", 1},
                                                              {"CAROL VANE", 1},
                                                              {"DAVE ORR", 2},
                                                              {"EVE LUND", 1},
                                                              {"FRANK HILL", 3},
                                                              {"ZOE QUIST", 1}})));
    EXPECT_EQ(h.dir.Read("BALLOTIX.CFG"), SampleConfigAsWritten(kSampleList));
    // The totals, the votes per choice and the voter list are changed by different commands, so
    // they are checked together once more after the save.
    EXPECT_TRUE(FilesKeepInvariants());
    EXPECT_NE(h.dir.Read("BALLOTIX.LOG").find("User edited booth #1\r\n"), std::string::npos);

    // The save clears the pending change, so Q leaves without asking a second time.
    EXPECT_EQ(Count(sent, "Save new changes? [Y,n]: Yes"), 1u) << Visible(sent);
    // Seven voters were there before, so the new one is number 8, and the name typed in small
    // letters is stored in capitals.
    EXPECT_NE(sent.find("Voter #8: ZOE QUIST Created!\r\n"), std::string::npos);
    EXPECT_NE(sent.find("Choice #1 deleted!\r\n"), std::string::npos);
    // The texts are joined in one search, which also fixes the order of writing: configuration,
    // booth file, voter file.
    EXPECT_NE(sent.find("Editing BALLOTIX.CFG...Finished!\r\n\r\nEditing SEASONS.VTE...Finished!"
                        "\r\n\r\nEditing SEASONS.DAT...Finished!\r\n"),
              std::string::npos)
        << Visible(sent);
}

// Two columns: the left text filled with blanks to 42 characters.
std::string TwoColumns(const std::string& left, const std::string& right) {
    // The left text may have at most 42 characters. The difference is unsigned, so a longer text
    // would wrap to a huge count and the string could not be built.
    return left + std::string(42 - left.size(), ' ') + right + "\r\n";
}

TEST_F(EditorTest, ScreenShowsEveryFieldInTwoColumnsAt42) {
    const std::string sent = Edit("1\rQ");
    const std::string screen =
        std::string("\r\nBooth #1\r\n\r\n") +
        "0)  File name: SEASONS\r\n"
        "1)  Booth Name: Favourite season\r\n"
        "2)  Created by: SAMPLE CALLER\r\n"
        "3)  Created on: 3-05-94\r\n"
        "4)  Description: Seasons\r\n"
        "5)  Question: Which season do you like best?\r\n"
        "6)  Total votes: 7\r\n" +
        TwoColumns("7)  Minimum access level: 0", "8)  Can users add choices? no") +
        TwoColumns("9)  Can users change votes? no", "10) Is this booth mandatory? no") +
        "\r\n"
        "A)dd a choice                             D)elete a choice\r\n"
        "E)dit a choice                            L)ist choices\r\n"
        "U)sers who have voted                     S)ave all changes\r\n\r\n"
        "Dele(T)e .DOC file    V)iew .DOC file     M(O)dify/Create .DOC\r\n\r\n"
        "R)esults              *)Reset booth       C)hange booth\r\n\r\n"
        "M)ode - ANSI ON/OFF   X)pert mode ON/OFF  Q)uit Booth Editor\r\n\r\n"
        "(60 min. left) Booth Editor Command [?=help]: ";
    EXPECT_NE(sent.find("\r\n<Editing>\r\n"), std::string::npos) << Visible(sent);
    EXPECT_NE(sent.find("Which Booth? [1-2,L=ReList,Enter=Quit]: "), std::string::npos);
    // One search for the whole screen, prompt included, so a line too many, a missing one or a
    // changed order fails.
    EXPECT_NE(sent.find("One Second...OK.\r\n" + screen), std::string::npos) << Visible(sent);
    // The flag is down again once the editor is left, so the main menu does not start in editor
    // mode.
    EXPECT_FALSE(ctx.EditorMode);
}

TEST_F(EditorTest, UnknownCommandRingsWaitsAndWipesItself) {
    // Expert mode leaves the screen out, so the message can be matched right up to the line break
    // before the next prompt.
    ctx.ExpertMode = true;
    const std::string sent = Edit("1\rZ Q");
    std::string wipe;
    // The message between the two bells has 24 characters. Backspace, blank, backspace removes one
    // of them at a time.
    for (int i = 0; i < 24; ++i) wipe += "\b \b";
    EXPECT_NE(sent.find("Z\r\r\n\x07 Huh? Type \"?\" for help.\x07" + wipe + "\r\n"),
              std::string::npos)
        << Visible(sent);
}

struct CommandCase {
    const char* name;
    std::string keys;  // after the booth's number
    std::vector<std::string> shown;
    std::vector<std::string> notShown;
    std::string entry;      // the booth's list entry afterwards
    std::string boothName;  // line 1 of the booth file afterwards
};

// gtest prints the case by its name.
void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface adds just the parameter. TestWithParam would bring in a second test base
// class beside the one EditorTest already has.
class EditorCommandTest : public EditorTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(EditorCommandTest, AnswerPicksTheCommand) {
    const CommandCase& c = GetParam();
    const std::string sent = Edit("1\r" + c.keys);
    for (const std::string& text : c.shown) EXPECT_NE(sent.find(text), std::string::npos) << text;
    for (const std::string& text : c.notShown)
        EXPECT_EQ(sent.find(text), std::string::npos) << text;
    // Read afresh from the disk, so the check sees what was saved and not the editor's working
    // copy.
    DoorConfig config;
    ASSERT_EQ(LoadConfigFile("BALLOTIX.CFG", config), ConfigProblem::kNone);
    // The list is used from index 1, so entry 1 is booth 1.
    EXPECT_EQ(config.booths[1].fileName, c.entry);
    // Apart from the name, the booth file must equal the sample, so a command that altered another
    // field or the votes would fail here.
    std::vector<std::string> lines = SampleBooth{}.Lines();
    lines[0] = c.boothName;
    EXPECT_EQ(h.dir.Read("SEASONS.VTE"), CrlfText(lines));
}

const std::string kMandatoryAsked = "Make this booth mandatory? [y,N]: Yes\r\n";
const std::string kNameAsked = "Enter new booth name:";
const std::string kSaveAsked = "Save new changes?";

// The command is a whole line when it starts with a digit, since 1 might become 10. In 10, Enter,
// y, Q, y the answers are mandatory yes, quit and save yes, and the list entry gains a leading
// exclamation mark. 100 acts as 10, while 11 does nothing. A no at S keeps the change pending, so
// Q asks again; a reset alone leaves nothing for Q to ask about.
INSTANTIATE_TEST_SUITE_P(
    Prompt, EditorCommandTest,
    ::testing::Values(CommandCase{"TenAsksMandatory",
                                  "10\ryQy",
                                  {kMandatoryAsked, kSaveAsked},
                                  {kNameAsked},
                                  "!SEASONS",
                                  "Favourite season"},
                      CommandCase{"OneAsksBoothName",
                                  "1\rRenamed\rQy",
                                  {kNameAsked},
                                  {"Make this booth mandatory?"},
                                  "SEASONS",
                                  "Renamed"},
                      CommandCase{"ElevenDoesNothing",
                                  "11\rQ",
                                  {},
                                  {kNameAsked, "Make this booth mandatory?", kSaveAsked},
                                  "SEASONS",
                                  "Favourite season"},
                      CommandCase{"HundredCountsAsTen",
                                  "100\ryQy",
                                  {kMandatoryAsked},
                                  {kNameAsked},
                                  "!SEASONS",
                                  "Favourite season"},
                      CommandCase{"EmptyNameChangesNothing",
                                  "1\r\rQ",
                                  {kNameAsked},
                                  {kSaveAsked},
                                  "SEASONS",
                                  "Favourite season"},
                      CommandCase{"SaveNoKeepsAskingAtQuit",
                                  "1\rRenamed\rSnQy",
                                  {"Save new changes? [Y,n]: No\r\n"},
                                  {},
                                  "SEASONS",
                                  "Renamed"},
                      CommandCase{"ResetThenQuitWritesNothing",
                                  "*\ryQ",
                                  {"Reset this booth? [Y,n]: Yes"},
                                  {kSaveAsked},
                                  "SEASONS",
                                  "Favourite season"}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

TEST_F(EditorTest, EmptyAnswerShowsTheScreenAgainOrInExpertModeOnlyThePrompt) {
    std::string sent = Edit("1\r\rQ");
    // Once when the booth is opened and once more for the empty answer.
    EXPECT_EQ(Count(sent, "0)  File name: SEASONS"), 2u);
    ctx.ExpertMode = true;
    sent = Edit("1\r\rQ");
    EXPECT_EQ(Count(sent, "0)  File name: SEASONS"), 0u);
    // The prompts still come twice without the screen, so the empty answer did bring a new round.
    EXPECT_EQ(Count(sent, "\r\n(60 min. left) Booth Editor Command [?=help]: "), 2u)
        << Visible(sent);
}

TEST_F(EditorTest, SaveThenQuitSavesOnceAndNeverDoublesTheMark) {
    // The booth is mandatory from the start here: its entry already carries the mark in front of
    // the file name.
    h.dir.WriteLines("BALLOTIX.CFG", {"2", "1", "100", "", "", "Test Board", "TEST SYSOP", "0", "2",
                                      "!SEASONS", "Seasons", "PETS", "Pets"});
    // The file was replaced behind the context's back, so the context has to load it again.
    LoadConfig(ctx);
    const std::string sent = Edit("1\r1\rRenamed\rSyQ");
    EXPECT_EQ(Count(sent, kSaveAsked), 1u);
    EXPECT_NE(sent.find("10) Is this booth mandatory? yes"), std::string::npos);
    // The mark is not part of the file name, and saving an entry that had it must give !SEASONS
    // and not !!SEASONS.
    EXPECT_EQ(h.dir.Read("BALLOTIX.CFG"),
              SampleConfigAsWritten({{"!SEASONS", "Seasons"}, {"PETS", "Pets"}}));
}

TEST_F(EditorTest, ResetThenSaveWritesTheResetBoothAndAnEmptyVoterFile) {
    // A reset followed by Q writes nothing, so S is needed here to bring it to the disk.
    Edit("1\r*\rySyQ");
    SampleBooth reset;
    reset.total = 0;
    // The choices and their texts stay; just their counters and the total go to 0.
    for (Choice& choice : reset.choices) choice.votes = 0;
    EXPECT_EQ(h.dir.Read("SEASONS.VTE"), CrlfText(reset.Lines()));
    // The voter file is emptied and kept, not deleted.
    EXPECT_TRUE(h.dir.Exists("SEASONS.DAT"));
    EXPECT_EQ(h.dir.Read("SEASONS.DAT"), "");
}

TEST_F(EditorTest, MissingVoterFileIsCreatedAndSavedWithBlankEntries) {
    std::filesystem::remove(h.dir.path() + "/SEASONS.DAT");
    Edit("1\rQ");
    EXPECT_EQ(h.dir.Read("SEASONS.DAT"), "") << "created empty when the booth is opened";
    Edit("1\rSyQ");
    // The booth still counts 7 votes but no voter is known, so the save writes 7 entries, each an
    // empty name line and choice 0. The number of entries then agrees with the total.
    std::string blanks;
    for (int i = 0; i < 7; ++i) blanks += "\r\n0\r\n";
    EXPECT_EQ(h.dir.Read("SEASONS.DAT"), blanks);
}

TEST_F(EditorTest, RenameOntoAnExistingFileAsksAndMovesTheBooth) {
    h.dir.WriteLines("OTHER.VTE", {"stale"});
    h.dir.WriteLines("SEASONS.DOC", {"Pick the season you like."});
    // After the new name the first y allows the overwrite and the second the deletion of the old
    // booth file; S and y then save, and that leaves nothing for Q to ask.
    const std::string sent = Edit("1\r0\rOTHER\ryySyQ");
    EXPECT_NE(sent.find("This file already exists. Overwrite it? [y,N]: Yes\r\n"
                        "Delete old file (SEASONS)? [Y,n]: Yes\r\n"),
              std::string::npos)
        << Visible(sent);
    EXPECT_EQ(h.dir.Read("BALLOTIX.CFG"),
              SampleConfigAsWritten({{"OTHER", "Seasons"}, {"PETS", "Pets"}}));
    EXPECT_EQ(h.dir.Read("OTHER.VTE"), CrlfText(SampleBooth{}.Lines()));
    // The voters move with the booth although the old voter file stays where it is.
    EXPECT_EQ(h.dir.Read("OTHER.DAT"), CrlfText(VoterLines(test::kSeasonVoters)));
    EXPECT_FALSE(h.dir.Exists("SEASONS.VTE"));
    EXPECT_TRUE(h.dir.Exists("SEASONS.DAT")) << "the old voter file stays";
    EXPECT_TRUE(h.dir.Exists("SEASONS.DOC")) << "the explanation keeps its old name";
    EXPECT_FALSE(h.dir.Exists("OTHER.DOC"));
}

TEST_F(EditorTest, RenameRefusedAtOverwriteKeepsEverything) {
    h.dir.WriteLines("OTHER.VTE", {"stale"});
    // The n at the overwrite question cancels the rename, so no question about the old file
    // follows and Q finds nothing to save.
    Edit("1\r0\rOTHER\rnQ");
    EXPECT_EQ(h.dir.Read("OTHER.VTE"), CrlfText({"stale"}));
    // Compared with the plain lines and not with SampleConfigAsWritten, because the door must not
    // have written the configuration at all.
    EXPECT_EQ(h.dir.Read("BALLOTIX.CFG"),
              CrlfText({"2", "1", "100", "", "", "Test Board", "TEST SYSOP", "0", "2", "SEASONS",
                        "Seasons", "PETS", "Pets"}));
}

TEST_F(EditorTest, UnsavedRenameNeverErasesTheBooth) {
    // The y agrees to the deletion of the old file and the n at the end refuses the save. The
    // deletion must wait for the save, or the booth would be gone while the list still names it.
    Edit("1\r0\rNEWNAME\ryQn");
    EXPECT_EQ(h.dir.Read("SEASONS.VTE"), CrlfText(SampleBooth{}.Lines()));
    EXPECT_FALSE(h.dir.Exists("NEWNAME.VTE"));
}

TEST_F(EditorTest, RenameOntoAnotherListedBoothIsRefused) {
    h.dir.WriteLines("PETS.VTE", {"Pets"});
    // The name is typed small and the list has it in capitals, so the comparison must ignore case.
    // A listed booth is refused outright, without the overwrite question that an unlisted file
    // gets.
    const std::string sent = Edit("1\r0\rpets\r SyQ");  // a key after the refusal
    EXPECT_NE(sent.find("That .VTE file already exists!"), std::string::npos) << Visible(sent);
    EXPECT_EQ(h.dir.Read("PETS.VTE"), CrlfText({"Pets"}));
    // The save after the refusal still writes the booth under its old name.
    EXPECT_EQ(h.dir.Read("BALLOTIX.CFG"), SampleConfigAsWritten(kSampleList));
}

// The rename's refusals stay on the screen until a key: the editor screen is drawn only then.
struct RenameRefusal {
    const char* name;
    std::string typed;
    std::string refusal;
};
void PrintTo(const RenameRefusal& c, std::ostream* os) {
    *os << c.name;
}

class RenameRefusalTest : public EditorTest, public ::testing::WithParamInterface<RenameRefusal> {};

TEST_P(RenameRefusalTest, WaitsForAKeyBeforeTheScreenComesAgain) {
    // The blank ends the pause after the refusal, and Q is then read at the redrawn screen.
    const std::string sent = Edit("1\r0\r" + GetParam().typed + "\r Q");
    // The screen was already drawn once before the rename, so the searches below start at the
    // refusal.
    const size_t refused = sent.find(GetParam().refusal);
    ASSERT_NE(refused, std::string::npos) << Visible(sent);
    const size_t pause = sent.find("Press any key to continue...", refused);
    const size_t screen = sent.find("0)  File name: SEASONS", refused);
    // A missing pause would give npos, the largest value, and fail here. A missing screen would
    // give npos too and pass, so it has its own check below.
    EXPECT_LT(pause, screen) << Visible(sent);
    EXPECT_NE(screen, std::string::npos) << Visible(sent);
}

INSTANTIATE_TEST_SUITE_P(
    Rename, RenameRefusalTest,
    ::testing::Values(RenameRefusal{"InvalidName", "../x",
                                    "Invalid name! The characters \" \",\".\",\"?\",\"/\",\"\\\" "
                                    "and \"*\" are not accepted.\r\n"},
                      RenameRefusal{"ListedForAnotherBooth", "pets",
                                    "That .VTE file already exists!\r\n"}),
    [](const ::testing::TestParamInfo<RenameRefusal>& info) {
        return std::string(info.param.name);
    });

struct UnsafeName {
    const char* name;
    std::string typed;
};

// gtest prints the case by its name.
void PrintTo(const UnsafeName& c, std::ostream* os) {
    *os << c.name;
}

class UnsafeRenameTest : public EditorTest, public ::testing::WithParamInterface<UnsafeName> {};

TEST_P(UnsafeRenameTest, RefusedAndNothingWrittenOutsideTheDataDirectory) {
    namespace fs = std::filesystem;
    // The data in a directory of its own, so that "outside" is the scratch directory.
    fs::create_directory(h.dir.path() + "/DATA");
    // The voter file moves along with the booth file, as both are looked for in the data
    // directory.
    for (const char* name : {"SEASONS.VTE", "SEASONS.DAT"}) {
        fs::rename(h.dir.path() + "/" + name, h.dir.path() + "/DATA/" + name);
    }
    // The fourth line is the data directory, written with a backslash as in DOS, and the list
    // holds the one booth that is there.
    h.dir.WriteLines("BALLOTIX.CFG", {"2", "1", "100", "DATA\\", "", "Test Board", "TEST SYSOP",
                                      "0", "1", "SEASONS", "Seasons"});
    LoadConfig(ctx);
    // Gives the paths of all entries below a directory, relative to it, so the scratch directory's
    // own name does not matter.
    const auto names = [](const fs::path& directory) {
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(directory)) {
            found.push_back(fs::relative(entry.path(), directory).string());
        }
        // The order in which a directory is walked is not specified, so the names are sorted
        // before they are compared.
        std::sort(found.begin(), found.end());
        return found;
    };

    const std::string sent = Edit("1\r0\r" + GetParam().typed + "\r SyQ");  // a key after it
    EXPECT_NE(sent.find("Invalid name! The characters \" \",\".\",\"?\",\"/\",\"\\\" and \"*\" "
                        "are not accepted.\r\n"),
              std::string::npos)
        << Visible(sent);
    EXPECT_EQ(sent.find("Delete old file"), std::string::npos);
    // The full list is compared, so a stray file in either directory fails the test whatever it is
    // called. The lock file belongs to the data directory.
    EXPECT_EQ(
        names(h.dir.path()),
        (std::vector<std::string>{"BALLOTIX.CFG", "BALLOTIX.LOG", "BLOXLEV.INF", "DATA",
                                  "DATA/BALLOTIX.LCK", "DATA/SEASONS.DAT", "DATA/SEASONS.VTE"}));
    EXPECT_EQ(h.dir.Read("DATA/SEASONS.VTE"), CrlfText(SampleBooth{}.Lines()));
    const std::string config = h.dir.Read("BALLOTIX.CFG");
    // The search includes the line before the name, the count of 1, so the list must still have
    // one booth under its old name.
    EXPECT_NE(config.find("\r\n1\r\nSEASONS\r\nSeasons\r\n\r\n"), std::string::npos) << config;
}

INSTANTIATE_TEST_SUITE_P(
    Rename, UnsafeRenameTest,
    ::testing::Values(UnsafeName{"ParentDirectory", "../x"}, UnsafeName{"Slash", "a/b"},
                      UnsafeName{"Backslash", "a\\b"}, UnsafeName{"Dot", "."},
                      UnsafeName{"ControlCharacter",
                                 "a\x01"
                                 "b"},
                      UnsafeName{"Escape", "\x1bx[2J"}, UnsafeName{"MandatoryMark", "!x"}),
    [](const ::testing::TestParamInfo<UnsafeName>& info) { return std::string(info.param.name); });

struct LevelCase {
    const char* name;
    int bbsType;
    int sysopLevel;
    std::string answer;
    std::string message;  // "" when taken
    int levelAfter;
};

// gtest prints the case by its name.
void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << c.name;
}

class EditorLevelTest : public EditorTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(EditorLevelTest, LevelTakenOnlyFromTheRowsSet) {
    const LevelCase& c = GetParam();
    ctx.config.bbsType = static_cast<uint8_t>(c.bbsType);
    ctx.config.sysopLevel = c.sysopLevel;
    SaveConfigFile(ctx.options.configFile, ctx.config);
    // A level taken is a change, which quitting offers to save.
    const std::string sent = Edit("1\r7\r" + c.answer + "\rQ" + (c.message.empty() ? "y" : ""));
    if (c.message.empty()) {
        EXPECT_EQ(sent.find("Incorrect"), std::string::npos) << Visible(sent);
    } else {
        EXPECT_NE(sent.find("\r\n" + c.message + "\r\n"), std::string::npos) << Visible(sent);
    }
    TextInFile file;
    ASSERT_EQ(OpenTextIn(file, "SEASONS.VTE"), 0);
    BoothRecord booth;
    LoadBooth(file, booth);
    EXPECT_EQ(booth.MinAccess, c.levelAfter);
}

// For types 3 and 6 the SysOp level is the upper limit: with 250, the answer 250 is taken and 251
// is not. Types 1 and 4 accept just the values in their list, so 3 is refused although it lies
// below the SysOp level of 10, while -2 is taken. An answer that is no number, such as 1x, gets a
// message of its own; an empty one counts as a wrong value.
INSTANTIATE_TEST_SUITE_P(
    Level, EditorLevelTest,
    ::testing::Values(LevelCase{"WildcatUpToSysopLevel", 3, 250, "250", "", 250},
                      LevelCase{"WildcatAboveSysopLevel", 3, 250, "251", "Incorrect Value!", 0},
                      LevelCase{"DoorSysAtSysopLevel", 6, 100, "100", "", 100},
                      LevelCase{"DoorSysAboveSysopLevel", 6, 100, "101", "Incorrect Value!", 0},
                      LevelCase{"RbbsEmptyAnswer", 2, 100, "", "Incorrect Value!", 0},
                      LevelCase{"RbbsNoNumber", 2, 100, "1x", "Incorrect Input!", 0},
                      LevelCase{"FidoListed", 1, 10, "-2", "", -2},
                      LevelCase{"FidoNotListed", 1, 10, "3", "Incorrect Value!", 0},
                      LevelCase{"OpusListed", 4, 208, "208", "", 208},
                      LevelCase{"OpusNotListed", 4, 208, "200", "Incorrect Value!", 0}),
    [](const ::testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.name); });

TEST_F(EditorTest, FidoListHasTheEditorsTitleWithoutAnEmptyLineBefore) {
    ctx.config.bbsType = 1;
    SaveConfigFile(ctx.options.configFile, ctx.config);
    const std::string sent = Edit("1\r7\r\rQ");
    EXPECT_NE(sent.find("7\r\n\r\nFido and Opus's access levels:\r\n"), std::string::npos)
        << Visible(sent);
    EXPECT_NE(sent.find("10 = SysOp\r\n----------------------\r\n\r\nEnter minimum access level: "),
              std::string::npos)
        << Visible(sent);
}

TEST_F(EditorTest, ResultsPauseAfterTheTenthChoiceAndThenEvery21Rows) {
    SampleBooth booth;
    booth.choices.clear();
    // All 7 votes go to the first choice, which keeps the booth's total of 7 and the seven voters
    // written below in step with the choices.
    for (int i = 1; i <= 40; ++i)
        booth.choices.push_back({i == 1 ? 7 : 0, "Choice " + std::to_string(i)});
    Write(booth, {{"A", 1}, {"B", 1}, {"C", 1}, {"D", 1}, {"E", 1}, {"F", 1}, {"G", 1}});
    // The two y answer the two questions, the blank ends the pause after the table and Q leaves
    // the editor.
    const std::string sent = Edit("1\rRyy Q");
    // The first stop comes after 10 choices and the second after 21 more, at 31. The remaining 9
    // fit without another.
    EXPECT_EQ(Count(sent, "Continue?"), 2u) << Visible(sent);
    const size_t first = sent.find("Continue?");
    EXPECT_NE(sent.rfind("Choice 10 ", first), std::string::npos);
    // The first place where choice 11 appears in the whole output is also the first one behind the
    // pause, so it was not shown earlier.
    EXPECT_EQ(sent.find("Choice 11 "), sent.find("Choice 11 ", first));
    const size_t second = sent.find("Continue?", first + 1);
    // The blank behind the number keeps the search to the complete number, as each name is padded
    // in the table.
    EXPECT_LT(sent.find("Choice 31 "), second);
    EXPECT_GT(sent.find("Choice 32 "), second);
    // The name has 8 characters and is filled up to 42 before the votes; 7 of 7 votes make 100%.
    EXPECT_NE(sent.find("Choice 1" + std::string(34, ' ') + "7" + std::string(8, ' ') + "100%\r\n"),
              std::string::npos)
        << Visible(sent);
}

TEST(EditorPercent, RoundsHalvesAwayFromZero) {
    // 1 of 8 is 12.5 percent and goes up to 13; the negative case below goes from -12.5 to -13,
    // away from zero as well.
    EXPECT_EQ(EditorPercent(1, 8), 13);
    EXPECT_EQ(EditorPercent(1, 3), 33);
    EXPECT_EQ(EditorPercent(2, 3), 67);
    EXPECT_EQ(EditorPercent(-1, 8), -13);
    // A booth without votes has a total of 0, and the result is then 0 without a division.
    EXPECT_EQ(EditorPercent(5, 0), 0);
}

TEST_F(EditorTest, CallerWhoDidNotCreateTheBoothIsRefused) {
    // The sample booth names SAMPLE CALLER as its creator, and editing is allowed by that name or
    // by level.
    ctx.caller.name = "Someone Else";
    const std::string sent = Edit("1\r");
    EXPECT_NE(sent.find("\r\nSorry, you can't edit booths you didn't create unless you're a SysOp."
                        "\r\n"),
              std::string::npos);
    // The name still differs from the creator's, so it is the level alone that opens the booth
    // now.
    ctx.caller.accessLevel = 100;  // the SysOp level
    EXPECT_NE(Edit("1\rQ").find("0)  File name: SEASONS"), std::string::npos);
}

// Refused before anything is opened for writing: the voter file that is missing stays
// missing, and no lock file appears.
TEST_F(EditorTest, RefusedCallerChangesNoFile) {
    namespace fs = std::filesystem;
    // Opening a booth creates a missing voter file, so its absence afterwards shows that the
    // refusal came first.
    fs::remove(h.dir.path() + "/SEASONS.DAT");
    // Takes a picture of the directory as names with contents, sorted because the order of a
    // directory walk is not specified.
    const auto files = [&] {
        std::vector<std::pair<std::string, std::string>> found;
        for (const auto& entry : fs::directory_iterator(h.dir.path())) {
            const std::string name = entry.path().filename().string();
            found.emplace_back(name, h.dir.Read(name));
        }
        std::sort(found.begin(), found.end());
        return found;
    };
    const auto before = files();
    ctx.caller.name = "Someone Else";
    EXPECT_NE(Edit("1\r").find("Sorry, you can't edit booths you didn't create"),
              std::string::npos);
    // Names and bytes are compared, so a new file, such as a lock, fails the test just as a
    // changed one does.
    EXPECT_EQ(files(), before);
}

TEST_F(EditorTest, MissingBoothFileEndsTheEditor) {
    std::filesystem::remove(h.dir.path() + "/SEASONS.VTE");
    // No key follows the booth's number: the editor ends by itself and asks for nothing more.
    EXPECT_NE(Edit("1\r").find("One Second...Can't find SEASONS.VTE!\r\n"), std::string::npos);
}

TEST_F(EditorTest, StoredTextsLoseTheirControlCharacters) {
    Edit("1\r1\rNew\x1b[2Jname\r2\rBy\x07me\r4\rDesc\x1b\r5\rWhy\x01?\rSyQ");
    std::vector<std::string> lines = SampleBooth{}.Lines();
    lines[0] = "Newname";  // the terminal's control sequence is never a key
    lines[1] = "Byme";
    lines[7] = "Why?";
    EXPECT_EQ(h.dir.Read("SEASONS.VTE"), CrlfText(lines));
    EXPECT_EQ(h.dir.Read("BALLOTIX.CFG"),
              SampleConfigAsWritten({{"SEASONS", "Desc"}, {"PETS", "Pets"}}));
}

TEST_F(EditorTest, VoteCastMeanwhileIsNeverLostWithoutAsking) {
    EditorPass pass;
    ASSERT_TRUE(StartEditing(ctx, pass));
    Voters voters;
    const SampleBooth voted = VoteMeanwhile(voters);

    // Dropped: the booth is loaded again with the vote.
    std::string sent = Run("yn", [&] { SaveBoothChanges(ctx, pass); });
    EXPECT_NE(sent.find("Another caller changed this booth while you were editing.\r\n"),
              std::string::npos)
        << Visible(sent);
    EXPECT_EQ(h.dir.Read("SEASONS.VTE"), CrlfText(voted.Lines()));
    EXPECT_EQ(ctx.voting.booth.BoothName, "Favourite season");
    EXPECT_EQ(ctx.voting.booth.TotalVotes, 8);
    EXPECT_FALSE(pass.changed);

    // Edited again and saved: no question, the vote stays.
    ctx.voting.booth.BoothName = "Edited";
    pass.changed = true;
    sent = Run("y", [&] { SaveBoothChanges(ctx, pass); });
    EXPECT_EQ(sent.find("Another caller"), std::string::npos);
    std::vector<std::string> lines = voted.Lines();
    lines[0] = "Edited";
    EXPECT_EQ(h.dir.Read("SEASONS.VTE"), CrlfText(lines));
    EXPECT_EQ(h.dir.Read("SEASONS.DAT"), CrlfText(VoterLines(voters)));
}

TEST_F(EditorTest, WrittenOverOnlyWhenTheEditorSaysSo) {
    EditorPass pass;
    ASSERT_TRUE(StartEditing(ctx, pass));
    Voters voters;
    VoteMeanwhile(voters);  // written over below

    // The first y saves and the second agrees to write over the other caller's change.
    Run("yy", [&] { SaveBoothChanges(ctx, pass); });
    std::vector<std::string> lines = SampleBooth{}.Lines();
    lines[0] = "Edited";
    EXPECT_EQ(h.dir.Read("SEASONS.VTE"), CrlfText(lines));
    // The voter file goes back together with the booth file; writing just one of them would leave
    // a voter without a vote.
    EXPECT_EQ(h.dir.Read("SEASONS.DAT"), CrlfText(VoterLines(test::kSeasonVoters)));
    EXPECT_TRUE(FilesKeepInvariants());
}

// Another node's editor changed this booth's list entry (its description) meanwhile: the save
// asks before writing over it, as for a change of the booth's files.
TEST_F(EditorTest, ListEntryChangedMeanwhileIsNotWrittenOverWithoutAsking) {
    EditorPass pass;
    ASSERT_TRUE(StartEditing(ctx, pass));
    const std::string theirs =
        SampleConfigAsWritten({{"SEASONS", "Their words"}, {"PETS", "Pets"}});
    // Just the description differs, and the booth's own files are untouched, so comparing those
    // files would not reveal the change.
    h.dir.WriteRaw("BALLOTIX.CFG", theirs);
    // The y starts the save and the n declines to write over the other description.
    const std::string sent = Run("yn", [&] { SaveBoothChanges(ctx, pass); });
    EXPECT_NE(sent.find("Another caller changed this booth while you were editing.\r\n"),
              std::string::npos)
        << Visible(sent);
    EXPECT_EQ(h.dir.Read("BALLOTIX.CFG"), theirs);
    // After the no, the pass holds the other node's entry, so a later save would not bring the old
    // description back.
    EXPECT_EQ(pass.entry.description, "Their words");
}

TEST_F(EditorTest, RenameOntoABoothListedMeanwhileSavesNothing) {
    EditorPass pass;
    pass.boothNumber = 1;
    ASSERT_TRUE(LoadEditorBooth(ctx, pass));
    h.script.TypeRemote("TOOLS\rn");  // the new name; the old file stays
    // At this moment TOOLS is neither listed nor on the disk, so the rename is accepted without an
    // overwrite question.
    ASSERT_EQ(h.Call([&] { RunEditorCommand(ctx, pass, '0', "0"); }), 0);
    // Another node creates TOOLS before the save.
    const std::vector<std::string> listed = {"2",          "1",          "100",  "",      "",
                                             "Test Board", "TEST SYSOP", "0",    "3",     "SEASONS",
                                             "Seasons",    "PETS",       "Pets", "TOOLS", "Tools"};
    h.dir.WriteLines("BALLOTIX.CFG", listed);
    // The other node's booth has no voters, so its files differ from those the pending save would
    // write.
    Write(SampleBooth{}, {}, "TOOLS");
    const std::string toolsBefore = h.dir.Read("TOOLS.VTE");
    // The y starts the save and the blank ends the pause after the message. The list has to be
    // checked again at this point, since the check made at the rename is out of date.
    const std::string sent = Run("y ", [&] { SaveBoothChanges(ctx, pass); });
    EXPECT_NE(sent.find("Another caller has listed a booth as TOOLS meanwhile; nothing was saved."
                        "\r\n\r\nPress any key to continue..."),
              std::string::npos)
        << Visible(sent);
    EXPECT_EQ(h.dir.Read("TOOLS.VTE"), toolsBefore);
    EXPECT_EQ(h.dir.Read("BALLOTIX.CFG"), CrlfText(listed));
    // The booth stays under its old name, so the list entry for SEASONS still leads to a file.
    EXPECT_TRUE(h.dir.Exists("SEASONS.VTE"));
}

TEST_F(EditorTest, BoothsListedMeanwhileByOtherNodesStay) {
    EditorPass pass;
    pass.boothNumber = 2;  // PETS, before another node deletes SEASONS and adds TOOLS
    // PETS is listed by the sample configuration, and its files are written here so that it can be
    // loaded.
    Write(SampleBooth{}, test::kSeasonVoters, "PETS");
    ASSERT_TRUE(LoadEditorBooth(ctx, pass));
    // PETS moves from place 2 to place 1. A save that trusted the old number would write its entry
    // over TOOLS.
    h.dir.WriteLines("BALLOTIX.CFG", {"2", "1", "100", "", "", "Test Board", "TEST SYSOP", "0", "2",
                                      "PETS", "Pets", "TOOLS", "Tools"});
    h.script.TypeRemote("Animals\r");
    ASSERT_EQ(h.Call([&] { RunEditorCommand(ctx, pass, '4', "4"); }), 0);
    h.script.TypeRemote("y");
    ASSERT_EQ(h.Call([&] { SaveBoothChanges(ctx, pass); }), 0);
    // Just the description of PETS comes from this editor. The deleted booth does not return and
    // the new one is kept.
    EXPECT_EQ(h.dir.Read("BALLOTIX.CFG"),
              SampleConfigAsWritten({{"PETS", "Animals"}, {"TOOLS", "Tools"}}));
    // The pass follows its booth to the new place, so further commands and saves use the right
    // number.
    EXPECT_EQ(pass.boothNumber, 1);
}

}  // namespace
}  // namespace ballotix

namespace ballotix {
namespace {

struct DocCase {
    const char* name;
    bool docBefore;
    std::string keys;  // after the booth's number, before Q
    std::string shown;
    bool docAfter;
    std::string docText;  // when there is one afterwards
};

void PrintTo(const DocCase& c, std::ostream* os) {
    *os << c.name;
}

class ExplanationCommandTest : public EditorTest, public ::testing::WithParamInterface<DocCase> {};

TEST_P(ExplanationCommandTest, DocFileOfTheWorkingName) {
    const DocCase& c = GetParam();
    if (c.docBefore) h.dir.WriteLines("SEASONS.DOC", {"Pick the season you like."});
    // The explanation is a file of its own and not part of the booth, so Q follows without an
    // answer to a save question.
    const std::string sent = Edit("1\r" + c.keys + "Q");
    EXPECT_NE(sent.find(c.shown), std::string::npos) << Visible(sent);
    EXPECT_EQ(h.dir.Exists("SEASONS.DOC"), c.docAfter);
    // The text is compared just where a file is expected, as the other cases leave docText empty.
    if (c.docAfter) {
        EXPECT_EQ(h.dir.Read("SEASONS.DOC"), c.docText);
    }
}

// In the first case O opens the text entry, one line is typed, the empty line ends it and S writes
// the file. In the second, L lists the loaded lines, the blank ends the pause, and A with y gives
// up without changing the file. T asks before it deletes; without a file, T and V show a message
// and wait for the blank.
INSTANTIATE_TEST_SUITE_P(
    Doc, ExplanationCommandTest,
    ::testing::Values(DocCase{"CreateTypesANewText", false, "OHello there\r\rS",
                              "Writing file SEASONS.DOC...Finished!", true, "Hello there\r\n"},
                      DocCase{"ModifyLoadsTheFile", true, "OL Ay",
                              "1> Pick the season you like.\r\n", true,
                              "Pick the season you like.\r\n"},
                      DocCase{"DeleteAsksFirst", true, "Ty",
                              "Are you sure you want to delete the .DOC file? [Y,n]: Yes\r\n"
                              "Deleting SEASONS.DOC...OK.\r\n",
                              false, ""},
                      DocCase{"DeleteRefused", true, "Tn", "[Y,n]: No\r\n", true,
                              "Pick the season you like.\r\n"},
                      DocCase{"DeleteWithoutFile", false, "T ",
                              "\r\nNo .DOC file currently exists!\r\n", false, ""},
                      DocCase{"ViewShowsTheFile", true, "V ", "Pick the season you like.", true,
                              "Pick the season you like.\r\n"},
                      DocCase{"ViewWithoutFile", false, "V ",
                              "\r\nNo .DOC file currently exists!\r\n", false, ""}),
    [](const ::testing::TestParamInfo<DocCase>& info) { return std::string(info.param.name); });

TEST_F(EditorTest, HelpPageBetweenTwoRulesOf73) {
    const std::string sent = Edit("1\r?\r Q");
    const std::string title = "-----*Booth-Editor Help*";
    // The dashes fill the title up to 73 characters, the width of the rule that closes the page.
    EXPECT_NE(sent.find("\r\n" + title + std::string(73 - title.size(), '-') +
                        "\r\n\r\n The booth editor is one of the most unique features of "
                        "Ballotix.\r\n"),
              std::string::npos)
        << Visible(sent);
    EXPECT_NE(sent.find("present value shown (i.e. \"2) Booth Name: Vote\") - by pressing '2'\r\n"),
              std::string::npos);
    EXPECT_NE(sent.find("editor. Thank you for using *Ballotix*!\r\n\r\n" + std::string(73, '-') +
                        "\r\n\r\n\r\nPress any key to continue..."),
              std::string::npos)
        << Visible(sent);
}

TEST_F(EditorTest, ChangeBoothSavesAndStartsANewPass) {
    // Booth 2 needs files of its own before the second pass can open it.
    Write(SampleBooth{}, test::kSeasonVoters, "PETS");
    // After C the y saves booth 1, and the number 2 answers the booth question of the new pass.
    const std::string sent = Edit("1\r1\rRenamed\rCy2\rQ");
    EXPECT_EQ(Count(sent, "<Editing>"), 2u);
    // The new pass starts without pending changes, so the Q at its end does not ask again.
    EXPECT_EQ(Count(sent, kSaveAsked), 1u);
    EXPECT_NE(sent.find("Booth #2\r\n"), std::string::npos);
    // The first nine bytes are the new name with its line end, so the name is the complete first
    // line.
    EXPECT_EQ(h.dir.Read("SEASONS.VTE").substr(0, 9), "Renamed\r\n");
}

TEST_F(EditorTest, ListsAndTogglesChangeNothing) {
    // The blanks end the pauses after the two lists; M and X then switch colour and expert mode.
    const std::string sent = Edit("1\rL U MX\r\rQ");
    EXPECT_NE(sent.find("Present Choices-------\r\n\r\n1. Spring\r\n"), std::string::npos)
        << Visible(sent);
    // The voter's name is filled up to 40 characters, and the number of the chosen choice follows.
    EXPECT_NE(sent.find("ALICE MARSH" + std::string(29, ' ') + "2\r\n"), std::string::npos);
    // Both switches belong to the session and not to the booth, so they stay as set after the
    // editor ends and are no change to save.
    EXPECT_TRUE(ctx.ExpertMode);
    EXPECT_TRUE(ctx.term.AnsiEnabled);
    EXPECT_EQ(sent.find(kSaveAsked), std::string::npos);
    EXPECT_EQ(h.dir.Read("SEASONS.VTE"), CrlfText(SampleBooth{}.Lines()));
}

TEST_F(EditorTest, MainMenusECommandRunsTheEditor) {
    // Without the main menu's screen the output holds mainly the editor's own text.
    ctx.ExpertMode = true;
    // E, then Enter at the booth prompt and yes to stop, the menu's pause, and Q.
    const std::string sent = Run("E\ry Q", [&] { MainMenu(ctx); });
    EXPECT_NE(sent.find("\r\n<Editing>\r\n"), std::string::npos) << Visible(sent);
    EXPECT_NE(sent.find("Abort editing this booth? [y,N]: Yes\r\n"), std::string::npos);
    // These words belong to the refusal for a level that is too low, so the command really ran.
    EXPECT_EQ(sent.find("not available"), std::string::npos);
    EXPECT_FALSE(ctx.EditorMode);
}

TEST_F(EditorTest, StoredControlCharactersNeverReachTheCaller) {
    // The control characters are put straight into the file, past the editor, which would strip
    // them from typed text. They must therefore be removed again on the way to the screen.
    h.dir.WriteLines("SEASONS.VTE", {"Evil\x1b[2J", "SAMPLE CALLER", "3-05-94", "no", "no", "1",
                                     "0", "Why\x07?", "1", "1", "Bad\x1b[5m"});
    h.dir.WriteLines("SEASONS.DAT", {"MAL\x1bLORY", "1"});
    const std::string sent = Edit("1\rU R Q");  // the screen, the voters and the results
    // This works because colour is off in this session; otherwise the door's own colour codes
    // would contain the escape character.
    EXPECT_EQ(sent.find('\x1b'), std::string::npos) << Visible(sent);
    // An unknown command would ring the bell too, so the keys above are all valid ones.
    EXPECT_EQ(sent.find('\x07'), std::string::npos) << Visible(sent);
    EXPECT_NE(sent.find("1)  Booth Name: Evil[2J\r\n"), std::string::npos);
    // The escape character stood inside the name, and the letters on either side of it close up.
    EXPECT_NE(sent.find("MALLORY "), std::string::npos);
    EXPECT_NE(sent.find("Bad[5m "), std::string::npos);
    EXPECT_EQ(h.dir.Read("SEASONS.DAT"), test::CrlfText({"MAL\x1bLORY", "1"}))
        << "files keep their bytes";
}

}  // namespace
}  // namespace ballotix
