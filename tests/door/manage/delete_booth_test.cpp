// Deleting booths: one booth or all, who may, the summary and its pauses, the files erased and
// what is said about each, and booths that another node removed meanwhile.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "door/manage/delete_booth.h"
#include "door/session/config_loading.h"
#include "door/session/door_context.h"
#include "term/colors.h"
#include "tests/harness/manage_test_util.h"

namespace ballotix {
namespace {

using test::BoothList;
using test::ConfigBytes;
using test::Count;
using test::CrlfText;
using test::SessionHarness;
using test::Visible;

// Written into the configuration and also used as the caller's level, so kSysOpLevel - 1, which is
// 99, is the highest level without SysOp rights.
constexpr int kSysOpLevel = 100;

// Nine fixed lines, then a vote count of 0 and a text for each choice, so two choices make 13
// lines. The stated number always matches the choices that follow.
std::vector<std::string> BoothLines(const std::string& creator, int choices) {
    std::vector<std::string> lines = {
        "Name", creator, "3-05-94", "yes", "no", "0", "5", "Why?", std::to_string(choices)};
    for (int i = 1; i <= choices; ++i) {
        lines.push_back("0");
        lines.push_back("Choice " + std::to_string(i));
    }
    return lines;
}

// Prepare has to come first, as it writes the booths, loads the configuration and connects the
// caller; Run then plays one whole dialogue. Whether a caller may delete a booth depends on the
// level and the creator's name given to Prepare.
class DeleteBoothTest : public ::testing::Test {
  public:
    SessionHarness h;
    DoorContext& ctx = h.ctx;

    // The booths listed; each gets a booth file by creator (none when the creator is empty)
    // and a voter file.
    void Prepare(const BoothList& booths, const std::vector<std::string>& creators, int32_t level) {
        test::WriteConfig(h.dir, 2, kSysOpLevel, booths);
        for (size_t i = 0; i < booths.size(); ++i) {
            std::string name = booths[i].first;
            // The list keeps the "!" of a mandatory booth, but its files are named without it.
            if (name.front() == '!') name.erase(0, 1);
            // The creators may be fewer than the booths; a booth past their end is listed but gets
            // no files.
            if (i < creators.size() && !creators[i].empty()) {
                h.dir.WriteLines(name + ".VTE", BoothLines(creators[i], 2));
                h.dir.WriteLines(name + ".DAT", {});
            }
        }
        LoadConfig(ctx);
        h.ConnectCaller("Tom Jones", level);
        ctx.term.AnsiEnabled = false;
    }
    // Also checks that each key was used, so the key strings in the tests fix the exact number of
    // questions and pauses. The result is a copy of all that was sent.
    std::string Run(std::string_view keys) {
        h.script.Type(keys);
        EXPECT_EQ(h.Call([&] { DeleteBooth(ctx); }), 0) << Visible(h.port.sent);
        EXPECT_TRUE(h.script.keys.empty()) << Visible(h.port.sent);
        return h.port.sent;
    }
    std::string Config() const { return h.dir.Read("BALLOTIX.CFG"); }
    std::string Log() const { return h.dir.Read("BALLOTIX.LOG"); }
};

const BoothList kFive = test::NumberedBooths(5);
const std::vector<std::string> kMine(5, "Tom Jones");
const std::string kNotYours =
    "\r\nSorry, you can't delete booths you didn't create unless you're a SysOp.\r\n";

// The caller has level 10 and may delete the booth because he created it. The keys choose booth 3,
// pass the pause, confirm, and decline another booth.
TEST_F(DeleteBoothTest, ThirdOfFiveRenumbersTheRestAndLogsBoothThree) {
    Prepare(kFive, kMine, 10);
    h.dir.WriteRaw("B3.DOC", "Why\r\n");
    const std::string sent = Run("3\r yn");
    EXPECT_EQ(
        Config(),
        ConfigBytes(2, kSysOpLevel,
                    {{"B1", "Booth 1"}, {"B2", "Booth 2"}, {"B4", "Booth 4"}, {"B5", "Booth 5"}}));
    // The log keeps the number the booth had when it was chosen, although B4 has since moved up to
    // that place.
    EXPECT_EQ(Log(), "User deleted booth #3\r\n");
    for (const char* gone : {"B3.VTE", "B3.DAT", "B3.DOC"}) EXPECT_FALSE(h.dir.Exists(gone));
    // Checks the neighbours on both sides, so that an erase shifted by one place would show.
    for (const char* kept : {"B1.VTE", "B2.VTE", "B4.VTE", "B5.VTE", "B4.DAT"}) {
        EXPECT_TRUE(h.dir.Exists(kept)) << kept;
    }
    EXPECT_NE(sent.find("One Second...OK.\r\n\r\nBooth #3\r\n"
                        "File name:               B3\r\n"
                        "Description:\r\n"
                        "> Booth 3\r\n"
                        "Booth Name:              Name\r\n"
                        "Created by:              Tom Jones\r\n"
                        "Crated on:               3-05-94\r\n"
                        "Question:\r\n"
                        "> Why?\r\n"
                        "Total votes:             0\r\n"
                        "Minimum access level:    5\r\n"
                        "Is this booth mandatory? no\r\n"
                        "Can users add choices?   yes\r\n"
                        "Can users change votes?  no\r\n"
                        "Is there a .DOC file?    yes\r\n\r\n"
                        "Choice #1 Choice 1\r\nChoice #2 Choice 2\r\n"),
              std::string::npos)
        << Visible(sent);
    // The list is saved before the first file is erased, and the explanation file is named here
    // because B3.DOC exists.
    EXPECT_NE(sent.find("WARNING: This edits BALLOTIX.CFG and kills the .DAT, .VTE & .DOC files!"
                        "\r\n\r\nAre you sure you want to DELETE this booth? [y,N]: Yes\r\n\r\n"
                        "Editing BALLOTIX.CFG...Finished!\r\n\r\n"
                        "Deleting B3.VTE...Finished!\r\n"
                        "Deleting B3.DAT...Finished!\r\n"
                        "Deleting B3.DOC...Finished!\r\n\r\n"
                        "Would you like to examine another booth? [y,N]: No"),
              std::string::npos)
        << Visible(sent);
}

TEST_F(DeleteBoothTest, BoothWithoutVotersSaysSoForItsVoterFile) {
    Prepare(kFive, kMine, 10);
    // Takes away the voter file that Prepare made, which is how a booth without votes looks on
    // disk.
    ASSERT_EQ(std::remove((h.dir.path() + "/B2.DAT").c_str()), 0);
    const std::string sent = Run("2\r yn");
    // A voter file that is not there is reported and does not stop the deletion. A missing
    // explanation is not mentioned at all, as the next check shows.
    EXPECT_NE(sent.find("Deleting B2.VTE...Finished!\r\n"
                        "Deleting B2.DAT...File does not exist! (no voters)\r\n\r\n"),
              std::string::npos)
        << Visible(sent);
    EXPECT_EQ(sent.find("B2.DOC"), std::string::npos);
    EXPECT_EQ(Log(), "User deleted booth #2\r\n");
}

// The caller's level equals the SysOp level, and that is enough. Unlike a single booth, A shows no
// summary, so no key for a pause stands before the y.
TEST_F(DeleteBoothTest, AllBoothsBySysOpEraseEveryFileInListOrder) {
    Prepare(kFive, kMine, kSysOpLevel);
    // Turned on again after Prepare turned it off, because the warnings are compared together with
    // their colour codes.
    ctx.term.AnsiEnabled = true;
    h.dir.WriteRaw("B4.DOC", "Why\r\n");
    const std::string sent = Run("A\ry");
    EXPECT_EQ(Config(), ConfigBytes(2, kSysOpLevel, {}));
    EXPECT_EQ(Log(), "User deleted ALL BOOTHS!\r\n");
    for (int i = 1; i <= 5; ++i) {
        const std::string number = std::to_string(i);
        EXPECT_FALSE(h.dir.Exists("B" + number + ".VTE"));
        EXPECT_FALSE(h.dir.Exists("B" + number + ".DAT"));
    }
    EXPECT_FALSE(h.dir.Exists("B4.DOC"));
    const Terminal& t = ctx.term;
    EXPECT_NE(sent.find("WARNING: This edits BALLOTIX.CFG and kills " + CodeRed(t) + "ALL" +
                        CodeLRed(t) + " .DAT, .VTE & .DOC files!"),
              std::string::npos)
        << Visible(sent);
    EXPECT_NE(sent.find("Are you " + CodeLRed(t) + "SURE" + CodeLWhite(t) + " you want to DELETE " +
                        CodeLRed(t) + "ALL" + CodeLWhite(t) + " booths? [y,N]: "),
              std::string::npos);
    // Each search starts where the last name was found, so a file erased out of list order would
    // fail the test even though its name was sent.
    size_t at = 0;
    for (const char* file : {"B1.VTE", "B1.DAT", "B2.VTE", "B3.DAT", "B4.DOC", "B5.DAT"}) {
        const size_t next = sent.find(std::string("Deleting ") + file, at);
        ASSERT_NE(next, std::string::npos) << file;
        at = next;
    }
    EXPECT_NE(sent.find("All booths have been deleted."), std::string::npos);
    EXPECT_EQ(sent.find("examine another booth"), std::string::npos);
}

// An entry that is a path names no booth of the data directory: deleting all booths takes it
// out of the list and erases nothing where it points.
TEST_F(DeleteBoothTest, AllBoothsLeaveWhatAPathEntryPointsAt) {
    // The single creator belongs to B1, so Prepare makes no files for the second entry; they are
    // written below under the directory its backslash points to.
    Prepare({{"B1", "One"}, {"SUB\\E", "Below"}}, {"Tom Jones"}, kSysOpLevel);
    for (const char* name : {"SUB/E.VTE", "SUB/E.DAT", "SUB/E.DOC"}) {
        h.dir.WriteLines(name, BoothLines("Tom Jones", 1));
    }
    Run("A\ry");
    // The path entry still leaves the list, so skipping its files must not keep the entry itself.
    EXPECT_EQ(Config(), ConfigBytes(2, kSysOpLevel, {}));
    EXPECT_FALSE(h.dir.Exists("B1.VTE"));
    for (const char* name : {"SUB/E.VTE", "SUB/E.DAT", "SUB/E.DOC"}) {
        EXPECT_TRUE(h.dir.Exists(name)) << name;
    }
}

// The second return takes the default, which is no. The file is compared with its bytes from
// before, so saving the same booths again would show up as well.
TEST_F(DeleteBoothTest, AllBoothsAnsweredNoChangesNothing) {
    Prepare(kFive, kMine, kSysOpLevel);
    const std::string before = Config();
    const std::string sent = Run("A\r\r");
    EXPECT_EQ(Config(), before);
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(sent.find("All booths have been deleted."), std::string::npos);
    EXPECT_EQ(sent.find("examine another booth"), std::string::npos);
}

// An empty list is no special case: the question is asked and the file is saved in the door's own
// form, while no file is named as deleted.
TEST_F(DeleteBoothTest, AllBoothsOfAnEmptyListRewritesTheConfiguration) {
    Prepare({}, {}, kSysOpLevel);
    const std::string sent = Run("A\ry");
    EXPECT_EQ(Config(), ConfigBytes(2, kSysOpLevel, {}));
    EXPECT_EQ(sent.find("Deleting "), std::string::npos);
    EXPECT_NE(sent.find("All booths have been deleted."), std::string::npos);
}

// Level 99 is one below the limit. The refusal comes before any warning, and the n then declines
// another booth; creating all five booths himself does not help the caller.
TEST_F(DeleteBoothTest, AllBoothsRefusedBelowTheSysOpLevel) {
    Prepare(kFive, kMine, kSysOpLevel - 1);
    const std::string before = Config();
    const std::string sent = Run("A\rn");
    EXPECT_NE(sent.find("Hey! Only SysOps can delete ALL booths!\r\n"), std::string::npos);
    EXPECT_EQ(sent.find("WARNING"), std::string::npos);
    EXPECT_EQ(Config(), before);
    EXPECT_TRUE(h.dir.Exists("B1.VTE"));
}

TEST_F(DeleteBoothTest, RefusedCallerDeletesHisOwnBoothInTheNextPass) {
    // The creator of the first booth differs from the caller in one letter's case, and that is
    // enough to refuse him: names are compared exactly.
    Prepare({{"THEIRS", "Theirs"}, {"MINE", "Mine"}}, {"Tom jones", "Tom Jones"}, 10);
    // Booth 1 is refused, y starts another pass, and booth 2 is then shown, confirmed and deleted.
    const std::string sent = Run("1\ry2\r yn");
    EXPECT_EQ(Count(sent, kNotYours), 1u) << Visible(sent);
    EXPECT_EQ(Config(), ConfigBytes(2, kSysOpLevel, {{"THEIRS", "Theirs"}}));
    EXPECT_TRUE(h.dir.Exists("THEIRS.VTE"));
    EXPECT_FALSE(h.dir.Exists("MINE.VTE"));
    EXPECT_EQ(Log(), "User deleted booth #2\r\n");
}

// Without its booth file a booth has no known creator, so the right to delete it rests on the
// level alone. Level 100 may remove the entry; level 99 is told that the booth is not his.
TEST(DeleteMissingBoothFile, RemovableByTheSysOpOnly) {
    struct Case {
        int32_t level;
        bool removed;
    };
    for (const Case c : {Case{kSysOpLevel, true}, Case{kSysOpLevel - 1, false}}) {
        SessionHarness fresh;
        test::WriteConfig(fresh.dir, 2, kSysOpLevel, {{"GONE", "Gone"}, {"HERE", "Here"}});
        fresh.dir.WriteLines("HERE.VTE", BoothLines("Tom Jones", 1));
        fresh.dir.WriteRaw("GONE.DOC", "Why\r\n");
        LoadConfig(fresh.ctx);
        fresh.ConnectCaller("Tom Jones", c.level);
        fresh.ctx.term.AnsiEnabled = false;
        // There is no summary to pause at, and the dialogue ends after this booth without offering
        // another, so the SysOp needs one key more than the other caller: the confirmation.
        fresh.script.Type(c.removed ? "1\ry" : "1\r");
        ASSERT_EQ(fresh.Call([&] { DeleteBooth(fresh.ctx); }), 0) << Visible(fresh.port.sent);
        EXPECT_TRUE(fresh.script.keys.empty());
        const std::string& sent = fresh.port.sent;
        EXPECT_NE(sent.find("One Second...Can't find GONE.VTE!\r\n"), std::string::npos);
        EXPECT_EQ(sent.find("examine another booth"), std::string::npos) << c.level;
        if (c.removed) {
            EXPECT_EQ(fresh.dir.Read("BALLOTIX.CFG"),
                      ConfigBytes(2, kSysOpLevel, {{"HERE", "Here"}}));
            // Both files are reported as not existing, yet the entry has left the list.
            EXPECT_NE(sent.find("Deleting GONE.VTE...File does not exist!\r\n"
                                "Deleting GONE.DAT...File does not exist! (no voters)\r\n\r\n"),
                      std::string::npos)
                << Visible(sent);
            // Without the booth file the explanation is not known to be the booth's.
            EXPECT_TRUE(fresh.dir.Exists("GONE.DOC"));
        } else {
            EXPECT_NE(sent.find(kNotYours), std::string::npos);
            EXPECT_EQ(sent.find("WARNING"), std::string::npos);
            EXPECT_EQ(fresh.dir.Read("BALLOTIX.LOG"), "");
        }
    }
}

// The booth files are looked for in the data path, and a missing one is named with it.
TEST(DeleteBoothInDataPath, OpensTheBoothThereAndNamesAMissingOneWithThePath) {
    SessionHarness h;
    // The fourth line is the data path, which the tests using WriteConfig leave empty. It ends in
    // a backslash and is put directly in front of the file name.
    h.dir.WriteLines("BALLOTIX.CFG", {"2", "1", "100", "VOTES\\", "", "Test Board", "TEST SYSOP",
                                      "0", "2", "HERE", "Here", "GONE", "Gone"});
    h.dir.WriteLines("VOTES/HERE.VTE", BoothLines("Tom Jones", 1));
    LoadConfig(h.ctx);
    h.ConnectCaller("Tom Jones", 10);
    h.ctx.term.AnsiEnabled = false;
    // Booth 1 is shown but not deleted, y asks for another, and booth 2 has no file. At level 10
    // that ends the dialogue.
    h.script.Type("1\r ny2\r");
    ASSERT_EQ(h.Call([&] { DeleteBooth(h.ctx); }), 0) << Visible(h.port.sent);
    EXPECT_TRUE(h.script.keys.empty());
    const std::string& sent = h.port.sent;
    EXPECT_NE(sent.find("One Second...OK.\r\n"), std::string::npos) << Visible(sent);
    EXPECT_NE(sent.find("Created by:              Tom Jones\r\n"), std::string::npos);
    // The name is shown with the path as configured, backslash included, although the directory
    // was made with a forward slash.
    EXPECT_NE(sent.find("One Second...Can't find VOTES\\GONE.VTE!\r\n" + kNotYours),
              std::string::npos)
        << Visible(sent);
    EXPECT_TRUE(h.dir.Exists("VOTES/HERE.VTE"));
}

// The mark decides the "mandatory" line of the summary, while the file names shown and erased
// leave it out.
TEST_F(DeleteBoothTest, MandatoryBoothsFilesGoUnderTheNameWithoutTheMark) {
    Prepare({{"!MUST", "Must"}}, {"Tom Jones"}, 10);
    h.dir.WriteRaw("MUST.DOC", "Why\r\n");
    const std::string sent = Run("1\r yn");
    EXPECT_NE(sent.find("File name:               MUST\r\n"), std::string::npos);
    EXPECT_NE(sent.find("Is this booth mandatory? yes\r\n"), std::string::npos);
    EXPECT_NE(sent.find("Deleting MUST.VTE...Finished!\r\nDeleting MUST.DAT...Finished!\r\n"
                        "Deleting MUST.DOC...Finished!\r\n"),
              std::string::npos)
        << Visible(sent);
    for (const char* gone : {"MUST.VTE", "MUST.DAT", "MUST.DOC"}) EXPECT_FALSE(h.dir.Exists(gone));
    EXPECT_EQ(Config(), ConfigBytes(2, kSysOpLevel, {}));
}

TEST_F(DeleteBoothTest, FortyChoicesPauseAfterElevenAndThirtySixAndAtTheEnd) {
    // No creator is given, so Prepare writes no booth file and the one with 40 choices can be put
    // in its place.
    Prepare({{"BIG", "Big"}}, {}, 10);
    h.dir.WriteLines("BIG.VTE", BoothLines("Tom Jones", 40));
    // Three blanks for three pauses, then no to deleting and no to another booth.
    const std::string sent = Run("1\r   nn");
    EXPECT_EQ(Count(sent, "Press any key to continue..."), 3u);
    // The first pause falls between choices 11 and 12 and the second, 25 choices later, between 36
    // and 37. The third comes after the last four choices, at the end.
    const size_t first = sent.find("Press any key");
    EXPECT_LT(sent.find("Choice #11 Choice 11\r\n"), first);
    EXPECT_GT(sent.find("Choice #12 Choice 12\r\n"), first);
    const size_t second = sent.find("Press any key", first + 1);
    EXPECT_LT(sent.find("Choice #36 Choice 36\r\n"), second);
    EXPECT_GT(sent.find("Choice #37 Choice 37\r\n"), second);
}

// Another node deletes the same booth (and adds one) while this caller reads the summary:
// nothing is removed twice and the other node's booth stays.
TEST_F(DeleteBoothTest, BoothDeletedMeanwhileByAnotherNodeChangesNothing) {
    Prepare(kFive, kMine, 10);
    bool written = false;
    ctx.term.hooks.statusKeyCheck = [&] {
        if (!written && h.port.sent.find("Is there a .DOC file?") != std::string::npos) {
            test::WriteConfig(h.dir, 2, kSysOpLevel,
                              {{"B1", "Booth 1"}, {"B2", "Booth 2"}, {"NEW", "New"}});
            written = true;
        }
    };
    const std::string sent = Run("3\r yn");
    ASSERT_TRUE(written);
    EXPECT_NE(sent.find("That booth has been deleted already; nothing was changed."),
              std::string::npos)
        << Visible(sent);
    EXPECT_EQ(Config(), CrlfText({"2", "1", "100", "", "", "Test Board", "TEST SYSOP", "0", "3",
                                  "B1", "Booth 1", "B2", "Booth 2", "NEW", "New"}));
    EXPECT_TRUE(h.dir.Exists("B3.VTE"));
    EXPECT_EQ(Log(), "");
}

TEST_F(DeleteBoothTest, BoothMovedUpMeanwhileIsRemovedByItsName) {
    Prepare(kFive, kMine, 10);
    bool written = false;
    ctx.term.hooks.statusKeyCheck = [&] {
        if (!written && h.port.sent.find("Is there a .DOC file?") != std::string::npos) {
            test::WriteConfig(h.dir, 2, kSysOpLevel,
                              {{"B2", "Booth 2"}, {"B3", "Booth 3"}, {"B9", "Booth 9"}});
            written = true;
        }
    };
    Run("3\r yn");
    ASSERT_TRUE(written);
    EXPECT_EQ(Config(), ConfigBytes(2, kSysOpLevel, {{"B2", "Booth 2"}, {"B9", "Booth 9"}}));
    EXPECT_FALSE(h.dir.Exists("B3.VTE"));
}

// An empty answer asks whether to abort. The n leads back to the booth question, a second empty
// answer asks again, and the y ends the dialogue with the file unchanged.
TEST_F(DeleteBoothTest, EmptyAnswerThenYesEndsTheDialogue) {
    Prepare(kFive, kMine, 10);
    const std::string before = Config();
    const std::string sent = Run("\rn\ry");
    EXPECT_EQ(Count(sent, "Abort deleting this booth? [y,N]: "), 2u);
    EXPECT_EQ(Config(), before);
}

}  // namespace
}  // namespace ballotix

namespace ballotix {
namespace {

// A whole session with /D leads to the delete dialogue without a menu key. The booth's creator is
// Someone and not the caller, so the deletion also needs SysOp rights in this session.
TEST(DeleteBoothSession, DeleteOnlyModeRemovesOneBoothAndEnds) {
    test::SessionHarness h;
    test::WriteConfig(h.dir, 2, kSysOpLevel, {{"ONE", "One"}, {"TWO", "Two"}});
    h.dir.WriteLines("ONE.VTE", BoothLines("Someone", 1));
    h.script.Type("bob\r 1\r yn");
    EXPECT_EQ(h.Run({"/D", "/T"}), 0) << test::Visible(h.port.sent);
    EXPECT_TRUE(h.script.keys.empty());
    EXPECT_EQ(h.dir.Read("BALLOTIX.CFG"), test::ConfigBytes(2, kSysOpLevel, {{"TWO", "Two"}}));
    EXPECT_FALSE(h.dir.Exists("ONE.VTE"));
    const std::string log = h.dir.Read("BALLOTIX.LOG");
    // The deletion follows other lines of the session in the log, so it is searched for with the
    // line end before it.
    EXPECT_NE(log.find("\r\nUser deleted booth #1\r\n"), std::string::npos) << log;
    // This mode ends without the "User exiting" entry in the log.
    EXPECT_EQ(log.find("User exiting"), std::string::npos);
}

}  // namespace
}  // namespace ballotix
