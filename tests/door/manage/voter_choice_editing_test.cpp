// The editor's voter and choice operations on the booth in memory: what they show, what they
// change, and that the four rules of a booth and its voter list hold after each of them.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "door/manage/choice_editing.h"
#include "door/manage/voter_editing.h"
#include "door/records/voter_file.h"
#include "door/session/door_context.h"
#include "term/caller_io.h"
#include "tests/door/manage/editor_test_util.h"
#include "tests/harness/door_test_util.h"

namespace ballotix {
namespace {

using test::Choice;
using test::Count;
using test::EditorTest;
using test::InvariantsHold;
using test::SampleBooth;
using test::Visible;
using test::Voters;

// Copies the entries 1 to count in list order, so comparing two results also checks the order, not
// just who is in the list.
Voters Held(const VoterList& voters) {
    Voters held;
    for (int i = 1; i <= voters.count; ++i) {
        held.emplace_back(voters.entries[i].VoterName, voters.entries[i].ChoiceNumber);
    }
    return held;
}

// The vector starts at 0 while choices start at 1, so the count of choice k is at index k - 1.
std::vector<int> Counts(const BoothRecord& booth) {
    std::vector<int> counts;
    for (int k = 1; k <= booth.ChoiceCount; ++k) counts.push_back(booth.Choices[k].Votes);
    return counts;
}

// Three choices with one voter each for 1 and 3 and two for 2, in the order 1, 2, 3, 2.
SampleBooth ThreeChoices() {
    // The total of 4 is the sum 1 + 2 + 1 and must also equal the number of voters given to Hold,
    // which passes the booth's total on when it reads the voter list.
    SampleBooth booth;
    booth.total = 4;
    booth.choices = {{1, "One"}, {2, "Two"}, {1, "Three"}};
    return booth;
}
// BEN and DAN share choice 2 with CAT between them, so deleting that choice has to remove two
// entries that are not neighbours.
const Voters kFourVoters = {{"ANN", 1}, {"BEN", 2}, {"CAT", 3}, {"DAN", 2}};

struct VoterCase {
    const char* name;
    bool add;  // AddVoter, else DeleteVoter
    int16_t choice;
    // An empty Enter at the end leaves the name prompt, which comes back after each name. A single
    // L in either case is taken as the request for the list, not as a name.
    std::string keys;
    std::string shown;
    Voters after;
    std::vector<int> countsAfter;
};

// gtest prints the case by its name.
void PrintTo(const VoterCase& c, std::ostream* os) {
    *os << c.name;
}

// The cases work on the booth and voters that Hold puts into ctx, not on the files written by
// SetUp.
class VoterOperationTest : public EditorTest, public ::testing::WithParamInterface<VoterCase> {};

TEST_P(VoterOperationTest, ChangesTheListAndCountsTogether) {
    const VoterCase& c = GetParam();
    Hold(ThreeChoices(), kFourVoters);
    const std::string sent = Run(c.keys, [&] {
        if (c.add) {
            AddVoter(CallerIoOf(ctx.term), ctx.voting, c.choice);
        } else {
            DeleteVoter(CallerIoOf(ctx.term), ctx.voting, c.choice);
        }
    });
    EXPECT_NE(sent.find(c.shown), std::string::npos) << Visible(sent);
    EXPECT_EQ(Held(ctx.voting.voters), c.after);
    EXPECT_EQ(Counts(ctx.voting.booth), c.countsAfter);
    EXPECT_TRUE(InvariantsHold(ctx.voting.booth, ctx.voting.voters));
}

INSTANTIATE_TEST_SUITE_P(
    Voters, VoterOperationTest,
    ::testing::Values(
        VoterCase{"LowerCaseAddStoredUpperCase",
                  true,
                  2,
                  "eve stone\r\r",
                  "Voter #5: EVE STONE Created!\r\n",
                  {{"ANN", 1}, {"BEN", 2}, {"CAT", 3}, {"DAN", 2}, {"EVE STONE", 2}},
                  {1, 3, 1}},
        VoterCase{"DuplicateInAnotherCaseRefused",
                  true,
                  1,
                  "bEn\r\r",
                  "That person has already voted!\r\n",
                  kFourVoters,
                  {1, 2, 1}},
        VoterCase{
            "LowerLListsInsteadOfAdding", true, 1, "l\r\r", "User Name", kFourVoters, {1, 2, 1}},
        VoterCase{
            "UpperLListsInsteadOfDeleting", false, 2, "L\r\r", "User Name", kFourVoters, {1, 2, 1}},
        VoterCase{"DeleteInAnyCase",
                  false,
                  2,
                  "dAn\r\r",
                  "Voter \"DAN\" deleted!\r\n",
                  {{"ANN", 1}, {"BEN", 2}, {"CAT", 3}},
                  {1, 1, 1}},
        VoterCase{"DeleteVoterOfAnotherChoiceRefused",
                  false,
                  2,
                  "cat\r\r",
                  "That user did not vote for this choice.\r\n",
                  kFourVoters,
                  {1, 2, 1}},
        VoterCase{"DeleteUnknownVoter",
                  false,
                  1,
                  "zed\r\r",
                  "That user has not yet voted.\r\n",
                  kFourVoters,
                  {1, 2, 1}},
        VoterCase{"LastVoteOfTheChoiceRunsOut",
                  false,
                  1,
                  "ann\rben\r\r",
                  "There are no more votes for this booth!\r\n",
                  {{"BEN", 2}, {"CAT", 3}, {"DAN", 2}},
                  {0, 2, 1}}),
    [](const ::testing::TestParamInfo<VoterCase>& info) { return std::string(info.param.name); });

// A vote stores up to 36 characters of the caller's name; the voter prompts take as many, so
// such a voter can be found, refused a second entry and deleted.
TEST_F(EditorTest, AVoterOfThirtySixCharactersIsOneVoter) {
    const std::string voter = "ABCDEFGHIJKLMNOPQRSTUVWXYZ 123456789";
    ASSERT_EQ(voter.size(), 36u);
    Hold(ThreeChoices(), {{"ANN", 1}, {voter, 2}, {"CAT", 3}, {"DAN", 2}});
    std::string sent = Run(voter + "\r\r", [&] { AddVoter(CallerIoOf(ctx.term), ctx.voting, 2); });
    EXPECT_NE(sent.find("That person has already voted!\r\n"), std::string::npos) << Visible(sent);
    EXPECT_EQ(ctx.voting.voters.count, 4);
    sent = Run(voter + "\r\r", [&] { DeleteVoter(CallerIoOf(ctx.term), ctx.voting, 2); });
    EXPECT_NE(sent.find("Voter \"" + voter + "\" deleted!\r\n"), std::string::npos)
        << Visible(sent);
    EXPECT_EQ(Held(ctx.voting.voters), (Voters{{"ANN", 1}, {"CAT", 3}, {"DAN", 2}}));
    EXPECT_TRUE(InvariantsHold(ctx.voting.booth, ctx.voting.voters));
}

TEST_F(EditorTest, DeleteFromAChoiceWithoutVotesStopsAtOnce) {
    SampleBooth booth = ThreeChoices();
    booth.choices.push_back({0, "Four"});
    Hold(booth, kFourVoters);
    const std::string sent = Run("", [&] { DeleteVoter(CallerIoOf(ctx.term), ctx.voting, 4); });
    EXPECT_EQ(sent, "\r\nThere are no voters for this booth!\r\n");
}

TEST_F(EditorTest, AddVoterNeverMakesA1001stEntry) {
    SampleBooth booth;
    booth.total = kMaxVoters;
    booth.choices = {{kMaxVoters, "All"}};
    Voters voters;
    for (int i = 1; i <= kMaxVoters; ++i) voters.emplace_back("VOTER " + std::to_string(i), 1);
    Hold(booth, voters);
    const std::string sent =
        Run("one more\r", [&] { AddVoter(CallerIoOf(ctx.term), ctx.voting, 1); });
    EXPECT_NE(sent.find("Sorry, this booth has reached its limit of 1000 voters.\r\n"),
              std::string::npos)
        << Visible(sent);
    EXPECT_EQ(ctx.voting.voters.count, kMaxVoters);
    EXPECT_EQ(ctx.voting.booth.TotalVotes, kMaxVoters);
    EXPECT_TRUE(InvariantsHold(ctx.voting.booth, ctx.voting.voters));
}

TEST_F(EditorTest, VoterListPagesAfterEvery20Names) {
    SampleBooth booth;
    booth.total = 45;
    booth.choices = {{45, "All"}};
    Voters voters;
    for (int i = 1; i <= 45; ++i) voters.emplace_back("voter " + std::to_string(i), 1);
    Hold(booth, voters);
    std::string sent = Run("yy", [&] { ListVoters(CallerIoOf(ctx.term), ctx.voting.voters); });
    EXPECT_EQ(Count(sent, "Continue?"), 2u);
    EXPECT_NE(sent.find("VOTER 45" + std::string(32, ' ') + "1\r\n"), std::string::npos)
        << Visible(sent);
    sent = Run("n", [&] { ListVoters(CallerIoOf(ctx.term), ctx.voting.voters); });
    EXPECT_EQ(Count(sent, "Continue?"), 1u);
    EXPECT_NE(sent.find("VOTER 20 "), std::string::npos);
    EXPECT_EQ(sent.find("VOTER 21 "), std::string::npos);
    EXPECT_TRUE(sent.ends_with("\r\n" + std::string(57, '~') + "\r\n")) << Visible(sent);
}

TEST_F(EditorTest, EmptyVoterListSaysNoVotes) {
    SampleBooth booth;
    booth.total = 0;
    for (Choice& choice : booth.choices) choice.votes = 0;
    Hold(booth, {});
    const std::string rule(57, '~');
    EXPECT_EQ(Run("", [&] { ListVoters(CallerIoOf(ctx.term), ctx.voting.voters); }),
              rule + "\r\nUser Name" + std::string(31, ' ') + "Choice (#)\r\n" + rule +
                  "\r\n\r\nNo votes.\r\n\r\n" + rule + "\r\n");
}

struct DeleteChoiceCase {
    const char* name;
    // The choice number with Enter, then y or n as a single key; the final Enter leaves the
    // prompt, which asks for another choice.
    std::string keys;
    Voters after;
    std::vector<int> countsAfter;
};

// gtest prints the case by its name.
void PrintTo(const DeleteChoiceCase& c, std::ostream* os) {
    *os << c.name;
}

class DeleteChoiceTest : public EditorTest,
                         public ::testing::WithParamInterface<DeleteChoiceCase> {};

TEST_P(DeleteChoiceTest, VotersOfLaterChoicesMoveDown) {
    const DeleteChoiceCase& c = GetParam();
    SampleBooth booth = ThreeChoices();
    booth.choices.push_back({0, "Four"});
    booth.choices.push_back({0, "Five"});
    Hold(booth, {{"ANN", 1}, {"BEN", 2}, {"CAT", 3}, {"DAN", 2}});
    Run(c.keys, [&] { DeleteChoice(CallerIoOf(ctx.term), ctx.voting); });
    EXPECT_EQ(Held(ctx.voting.voters), c.after);
    EXPECT_EQ(Counts(ctx.voting.booth), c.countsAfter);
    EXPECT_TRUE(InvariantsHold(ctx.voting.booth, ctx.voting.voters));
}

INSTANTIATE_TEST_SUITE_P(
    Choices, DeleteChoiceTest,
    ::testing::Values(DeleteChoiceCase{"SecondOfThreeWithItsVoters",
                                       "2\ry\r",
                                       {{"ANN", 1}, {"CAT", 2}},
                                       {1, 1, 0, 0}},
                      DeleteChoiceCase{"ChoiceWithoutVotesStillRenumbers",
                                       "4\ry\r",
                                       {{"ANN", 1}, {"BEN", 2}, {"CAT", 3}, {"DAN", 2}},
                                       {1, 2, 1, 0}},
                      DeleteChoiceCase{"FirstThenNewFirst", "1\ry1\ry\r", {{"CAT", 1}}, {1, 0, 0}},
                      DeleteChoiceCase{"AnsweredNo",
                                       "2\rn\r",
                                       {{"ANN", 1}, {"BEN", 2}, {"CAT", 3}, {"DAN", 2}},
                                       {1, 2, 1, 0, 0}}),
    [](const ::testing::TestParamInfo<DeleteChoiceCase>& info) {
        // gtest wants a std::string from the name generator, while the case keeps its name as a
        // const char*.
        return std::string(info.param.name);
    });

TEST_F(EditorTest, DeleteChoiceShowsTheChoiceFirst) {
    Hold(ThreeChoices(), kFourVoters);
    const std::string sent = Run("2\ry\r", [&] { DeleteChoice(CallerIoOf(ctx.term), ctx.voting); });
    EXPECT_NE(sent.find("\r\nChoice #        : 2\r\nChoice Name     : Two\r\n"
                        "Number of Votes : 2\r\n\r\nDelete this choice? [Y,n]: Yes\r\n"
                        "\r\nChoice #2 deleted!\r\n"),
              std::string::npos)
        << Visible(sent);
    EXPECT_EQ(ctx.voting.booth.Choices[2].Text, "Three");
    EXPECT_EQ(ctx.voting.booth.ChoiceCount, 2);
}

struct ResetCase {
    const char* name;
    std::string keys;
    // Serves for both the vote total and the number of voter entries, which must be equal before
    // and after a reset.
    int totalAfter;
};

// gtest prints the case by its name.
void PrintTo(const ResetCase& c, std::ostream* os) {
    *os << c.name;
}

class ResetTest : public EditorTest, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(ResetTest, YesEmptiesEverythingNoChangesNothing) {
    Hold(ThreeChoices(), kFourVoters);
    const std::string sent =
        Run(GetParam().keys, [&] { ResetBooth(CallerIoOf(ctx.term), ctx.voting); });
    EXPECT_NE(sent.find("<Reset the booth>\r\n\r\n"
                        "This function will reset the current number of total votes to zero.\r\n"
                        "\r\nReset this booth? [Y,n]: "),
              std::string::npos);
    EXPECT_EQ(ctx.voting.booth.TotalVotes, GetParam().totalAfter);
    EXPECT_EQ(ctx.voting.voters.count, GetParam().totalAfter);
    EXPECT_TRUE(InvariantsHold(ctx.voting.booth, ctx.voting.voters));
}

INSTANTIATE_TEST_SUITE_P(Reset, ResetTest,
                         ::testing::Values(ResetCase{"Yes", "y", 0}, ResetCase{"Enter", "\r", 0},
                                           ResetCase{"No", "n", 4}),
                         [](const ::testing::TestParamInfo<ResetCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(EditorTest, AddChoiceAppendsOneWithoutVotesAndStopsAt40) {
    Hold(ThreeChoices(), kFourVoters);
    Run("Four\x1b[5m\r", [&] { AddChoice(CallerIoOf(ctx.term), ctx.voting); });
    ASSERT_EQ(ctx.voting.booth.ChoiceCount, 4);
    EXPECT_EQ(ctx.voting.booth.Choices[4], (ChoiceEntry{0, "Four"}));  // the sequence is no key
    Run("\r", [&] { AddChoice(CallerIoOf(ctx.term), ctx.voting); });
    EXPECT_EQ(ctx.voting.booth.ChoiceCount, 4);

    SampleBooth full;
    full.total = 0;
    full.choices.clear();
    for (int i = 1; i <= kMaxChoices; ++i)
        full.choices.push_back({0, std::string("C").append(std::to_string(i))});
    Hold(full, {});
    const std::string sent = Run(" ", [&] { AddChoice(CallerIoOf(ctx.term), ctx.voting); });
    EXPECT_NE(sent.find("\r\nSorry, the maximum number of choices has already been entered!\r\n"),
              std::string::npos);
    EXPECT_EQ(ctx.voting.booth.ChoiceCount, kMaxChoices);
}

TEST_F(EditorTest, EditChoiceRenamesAndMovesVotesThroughTheVoterList) {
    Hold(ThreeChoices(), kFourVoters);
    const std::string sent =
        Run("3\r"           // choice 3
            "cNew three\r"  // its name
            "NIfay\r\r"     // a voter for it
            "\r"            // out of the votes
            "\r"            // out of the choice
            "\r",           // out of the command
            [&] { EditChoice(CallerIoOf(ctx.term), ctx.voting); });
    EXPECT_EQ(ctx.voting.booth.Choices[3], (ChoiceEntry{2, "New three"}));
    EXPECT_EQ(Held(ctx.voting.voters).back(), (std::pair<std::string, int>{"FAY", 3}));
    EXPECT_TRUE(InvariantsHold(ctx.voting.booth, ctx.voting.voters));
    EXPECT_NE(sent.find("\r\nChoice #3: Three\r\nNumber of votes: 1\r\n\r\n"
                        "Edit C)hoice name or N)umber of Votes? [Enter=quit]: C\r\n"),
              std::string::npos)
        << Visible(sent);
}

TEST_F(EditorTest, FindVoterComparesLettersAToZWithoutCase) {
    Hold(ThreeChoices(), {{"ANN", 1}, {"BEN", 2}, {"\x84RIK", 3}, {"DAN", 2}});
    EXPECT_EQ(FindVoter(ctx.voting.voters, "ben").index, 2);
    EXPECT_TRUE(FindVoter(ctx.voting.voters, "\x84rik").found);
    EXPECT_FALSE(FindVoter(ctx.voting.voters, "\x8erik").found)
        << "accented letters keep their case";
    EXPECT_FALSE(FindVoter(ctx.voting.voters, "BEN ").found);
    ctx.voting.voters.count = 0;
    EXPECT_FALSE(FindVoter(ctx.voting.voters, "ANN").found);
}

}  // namespace
}  // namespace ballotix
