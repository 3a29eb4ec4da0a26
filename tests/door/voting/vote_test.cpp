// The vote flow: booth opening, the choice list and prompt, added choices, changed votes,
// the voter limit, and votes applied to files that other nodes changed meanwhile.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/text_file.h"
#include "door/records/booth_file.h"
#include "door/records/config_file.h"
#include "door/records/voter_file.h"
#include "door/session/config_loading.h"
#include "door/session/door_context.h"
#include "door/voting/cast_vote.h"
#include "door/voting/choices.h"
#include "door/voting/vote.h"
#include "term/caller_io.h"
#include "term/channel.h"
#include "tests/harness/door_test_util.h"
#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

using test::Count;
using test::SessionHarness;
using test::Visible;
using Booth = test::SampleBooth;
using Voters = std::vector<std::pair<std::string, int>>;

// The choices here add up to the sample booth's own counts: two voters on 1, three on 2, one on 3
// and one on 4, so 2, 3, 1, 1 and a total of 7. The tests work out their expected counts from
// that, so a change to one side needs the same change to the other.
const Voters kSampleVoters = {{"ALICE MARSH", 2}, {"BOB STONE", 1}, {"CAROL VANE", 2},
                              {"DAVE ORR", 3},    {"EVE LUND", 2},  {"FRANK HILL", 4},
                              {"GRACE POOLE", 1}};

// Gives the voter file's layout: two lines for each voter, the name and then the choice number, in
// voting order. Seven voters make fourteen lines, and no voters make an empty file.
std::vector<std::string> VoterLines(const Voters& voters) {
    std::vector<std::string> lines;
    for (const auto& [name, choice] : voters) {
        lines.push_back(name);
        lines.push_back(std::to_string(choice));
    }
    return lines;
}

// Every voter made here has choice 1, whatever the booth's counts say. Tests use it for the number
// of entries, not for a matching tally.
Voters ManyVoters(int n) {
    Voters voters;
    for (int i = 1; i <= n; ++i) voters.emplace_back("VOTER " + std::to_string(i), 1);
    return voters;
}

// Says whether callers may add a choice of their own to the booth; it ends up in the booth's add
// flag.
enum class OwnChoice { kRefused, kAllowed };

// Builds a booth with n choices and no votes. The sample choices are cleared first and the total
// is set to 0, so that the counts and the total agree.
Booth ManyChoices(int n, OwnChoice own) {
    Booth booth;
    booth.add = own == OwnChoice::kAllowed;
    booth.total = 0;
    booth.choices.clear();
    for (int i = 1; i <= n; ++i) booth.choices.push_back({0, "Choice " + std::to_string(i)});
    return booth;
}

// Each test gets a fresh session with three booths configured and a caller who has not voted. Most
// tests write the files with Write, run the command with Vote, and then compare the files byte for
// byte and search the sent text and the log.
class VoteTest : public ::testing::Test {
  public:
    SessionHarness h;
    // Refers into h, so h has to stay declared above it: members are initialised in the order of
    // their declaration.
    DoorContext& ctx = h.ctx;
    MandatoryMarks noMarks{};

    void SetUp() override {
        // The place in this list is the booth number callers type: SEASONS is 1, PETS 2 and TOOLS
        // 3. The file has to be written before LoadConfig reads it.
        test::WriteSampleConfig(h.dir,
                                {{"SEASONS", "Seasons"}, {"PETS", "Pets"}, {"TOOLS", "Tools"}});
        LoadConfig(ctx);
        ctx.caller.name = "Tom Jones";
        // The refusal test sets a booth's minimum to 11, one above this level, so the two numbers
        // belong together.
        ctx.caller.accessLevel = 10;
        ASSERT_TRUE(OpenChannel(ctx.term, 1));
        ctx.term.AnsiEnabled = false;
        h.script.typeLocally = false;
    }

    // Replaces both files of a booth whole. Nothing checks that the voters match the booth's
    // counts, so a test can set up any pair it needs, such as a thousand voters beside a total of
    // 7.
    void Write(const Booth& booth, const Voters& voters, std::string_view name = "SEASONS") {
        h.dir.WriteLines(std::string(name) + ".VTE", booth.Lines());
        h.dir.WriteLines(std::string(name) + ".DAT", VoterLines(voters));
    }
    std::string BoothBytes() const { return h.dir.Read("SEASONS.VTE"); }
    std::string VoterBytes() const { return h.dir.Read("SEASONS.DAT"); }
    // Empties the port's buffer as it hands the text over, so a later check sees only what was
    // sent after this call. Without that, counts of prompts would include those of earlier cases.
    std::string TakeSent() { return std::exchange(h.port.sent, std::string()); }
    // All keys are queued before the command starts, so they must cover every prompt up to the way
    // out. In "1\r3\rQ\r", 1 opens the booth, 3 is the choice, Q leaves the results and the last
    // Enter leaves the booth prompt.
    std::string Vote(std::string_view keys) {
        h.script.TypeRemote(keys);
        VoteCommand(ctx, VotePass::kCommand, noMarks);
        return TakeSent();
    }
    std::string Log() const { return h.dir.Read("BALLOTIX.LOG"); }
};

TEST_F(VoteTest, FirstVoteWritesBothFilesAsTheirFormatsSay) {
    ctx.options.resultsNeedVote = true;  // the results follow the vote at once
    Write(Booth{}, kSampleVoters);
    const std::string sent = Vote("1\r3\rQ\r");

    // Third choice from 1 to 2 votes, total from 7 to 8, everything else in the booth file
    // unchanged. The voter goes to the end of the voter file, with the name in capitals though the
    // caller is "Tom Jones".
    Booth expected;
    expected.total = 8;
    expected.choices[2].votes = 2;
    EXPECT_EQ(BoothBytes(), test::CrlfText(expected.Lines()));
    Voters voters = kSampleVoters;
    voters.emplace_back("TOM JONES", 3);
    EXPECT_EQ(VoterBytes(), test::CrlfText(VoterLines(voters)));
    EXPECT_NE(Log().find("User voted on booth #1\r\n"), std::string::npos);

    EXPECT_NE(sent.find("\r\nVoting Booth #1 Favourite season\r\n\r\n"
                        "Question: Which season do you like best?\r\n\r\n"
                        "Present Choices-------\r\n\r\n"
                        "1. Spring\r\n2. Summer\r\n3. Autumn\r\n4. Winter\r\n\r\n"
                        "Which Choice? [1-4,L=ReList,Enter=Quit]: "),
              std::string::npos)
        << Visible(sent);
    EXPECT_NE(sent.find("G)raph Results"), std::string::npos);
    // The vote has to count for the results within the same visit: the refusal that starts with
    // these words must not appear although resultsNeedVote is on.
    EXPECT_EQ(sent.find("Sorry, in order to view"), std::string::npos);
}

// A change takes one vote from the old choice and gives one to the new, and the total stays. Carol
// going from 2 to 3 turns 2, 3, 1, 1 into 2, 2, 2, 1. Choosing 2 again leaves the counts alone but
// is still logged as a change. A voter stored with choice 0 has no old count to lower, so choice 1
// just rises from 2 to 3.
TEST_F(VoteTest, ChangedVoteMovesOneCountAndKeepsTheVotersPlace) {
    struct Case {
        std::string caller;
        Voters voters;
        int total;
        std::string keys;
        std::string presentVote;
        std::vector<int> votes;  // afterwards
        int changedEntry;        // 1-based entry of the voter file
        int newChoice;
    } cases[] = {
        {"Carol Vane", kSampleVoters, 7, "1\ry3\rQ\r", "Your present vote: #2", {2, 2, 2, 1}, 3, 3},
        {"carol VANE", kSampleVoters, 7, "1\ry2\rQ\r", "Your present vote: #2", {2, 3, 1, 1}, 3, 2},
        {"Tom Jones",
         [] {
             Voters v = kSampleVoters;
             v.emplace_back("TOM JONES", 0);
             return v;
         }(),
         8,
         "1\ry1\rQ\r",
         "Your present vote: Unlisted",
         {3, 3, 1, 1},
         8,
         1},
    };
    for (const Case& c : cases) {
        ctx.caller.name = c.caller;
        Booth booth;
        booth.change = true;
        booth.total = c.total;
        Write(booth, c.voters);
        // Emptied for each case, since the checks below look for one log line and for the absence
        // of another.
        h.dir.WriteRaw("BALLOTIX.LOG", "");
        const std::string sent = Vote(c.keys);

        EXPECT_NE(sent.find("You've already voted on this booth! Change your vote? [y,N]: Yes"),
                  std::string::npos)
            << c.caller;
        EXPECT_NE(sent.find(c.presentVote), std::string::npos) << c.caller;
        // Starts from the booth as written, so its total is expected back unchanged.
        Booth expected = booth;
        for (size_t i = 0; i < c.votes.size(); ++i) expected.choices[i].votes = c.votes[i];
        EXPECT_EQ(BoothBytes(), test::CrlfText(expected.Lines())) << c.caller;
        Voters voters = c.voters;
        // The entry is rewritten where it stands: Carol stays third, and the order of the voters
        // is kept.
        voters[c.changedEntry - 1].second = c.newChoice;
        EXPECT_EQ(VoterBytes(), test::CrlfText(VoterLines(voters))) << c.caller;
        EXPECT_NE(Log().find("User changed vote on booth #1\r\n"), std::string::npos);
        EXPECT_EQ(Log().find("User voted on"), std::string::npos);
    }
}

// Each refusal comes before the choice prompt. In the keys, the space is taken by the refusal
// message and the Enter after it leaves the booth prompt.
TEST_F(VoteTest, RefusedBoothsLeaveTheFilesAlone) {
    struct Case {
        std::string name;
        Booth booth;
        Voters voters;
        std::string keys;
        std::string line;
    } cases[] = {
        {"voted, no changes", Booth{},
         [] {
             Voters v = kSampleVoters;
             v.emplace_back("TOM JONES", 1);
             return v;
         }(),
         "1\r \r", "You can't vote twice on this booth!\r\n"},
        {"level too low",
         [] {
             Booth b;
             b.minAccess = 11;
             return b;
         }(),
         kSampleVoters, "1\r \r", "You can't access this booth (#1 -  Favourite season)!\r\n"},
        {"a thousand voters", Booth{}, ManyVoters(1000), "1\r \r",
         "Sorry, this booth has reached its limit of 1000 voters.\r\n"},
        {"more than a thousand",
         [] {
             Booth b;
             b.change = true;
             return b;
         }(),
         [] {
             // The caller is the first of 1001 voters and the booth allows changes, yet the limit
             // message is expected and not the question about changing: the limit goes first.
             Voters v = ManyVoters(1001);
             v[0].first = "TOM JONES";
             return v;
         }(),
         "1\r \r", "Sorry, this booth has reached its limit of 1000 voters.\r\n"},
    };
    for (const Case& c : cases) {
        Write(c.booth, c.voters);
        const std::string booth = BoothBytes();
        const std::string voters = VoterBytes();
        const std::string sent = Vote(c.keys);
        EXPECT_NE(sent.find(c.line), std::string::npos) << c.name << ": " << Visible(sent);
        EXPECT_EQ(sent.find("Which Choice?"), std::string::npos) << c.name;
        EXPECT_EQ(sent.find("Change your vote?"), std::string::npos) << c.name;
        EXPECT_EQ(BoothBytes(), booth) << c.name;
        EXPECT_EQ(VoterBytes(), voters) << c.name;
    }
}

// The voter file's name is taken by something that is there but cannot be read as a file:
// the door ends with the run-time error, and the booth file is never written ahead of it.
TEST_F(VoteTest, UnreadableVoterFileEndsTheDoorBeforeAnythingIsWritten) {
    h.dir.WriteLines("SEASONS.VTE", Booth{}.Lines());
    // A directory of that name exists but cannot be opened as a text file, which sets this apart
    // from a missing voter file, which is simply created.
    std::filesystem::create_directory(h.dir.path() + "/SEASONS.DAT");
    const std::string booth = BoothBytes();

    // RecordVote is called here without a booth loaded first, so it has to read the files itself.
    // The same ending, 5, is expected below when the caller comes in through the command.
    EXPECT_EQ(h.Call([&] { RecordVote(ctx, 1, VoteRequest{2, VoteFor::kListedChoice, ""}); }), 5);
    EXPECT_EQ(BoothBytes(), booth);

    // The 2 is never used as a choice: the door ends while the booth is being opened, before the
    // choice prompt.
    h.script.TypeRemote("1\r2\r");
    EXPECT_EQ(h.Call([&] { VoteCommand(ctx, VotePass::kCommand, noMarks); }), 5);
    EXPECT_EQ(TakeSent().find("Which Choice?"), std::string::npos);
    EXPECT_EQ(BoothBytes(), booth);
    EXPECT_EQ(Log(), "");
}

TEST_F(VoteTest, MissingBoothFileIsReportedWithItsPath) {
    // Replaces the list that SetUp loaded, with no LoadConfig after it. The message about GONE can
    // appear only if the vote command reads the list again itself.
    test::WriteSampleConfig(h.dir, {{"GONE", "Its file is missing"}});
    const std::string sent = Vote("1\r\r");
    EXPECT_NE(sent.find("Can't find GONE.VTE, aborting. Please inform SysOp.\r\n"),
              std::string::npos);
    EXPECT_FALSE(h.dir.Exists("GONE.VTE"));
    EXPECT_FALSE(h.dir.Exists("GONE.DAT"));
}

// Opening a booth is enough to create its voter file. Leaving at the choice prompt must then add
// no voter, change no count, log nothing and show no results.
TEST_F(VoteTest, MissingVoterFileIsCreatedEmptyAndLeavingVotesNothing) {
    h.dir.WriteLines("SEASONS.VTE", Booth{}.Lines());
    const std::string sent = Vote("1\r\r\r");
    ASSERT_TRUE(h.dir.Exists("SEASONS.DAT"));
    EXPECT_EQ(VoterBytes(), "");
    EXPECT_EQ(BoothBytes(), test::CrlfText(Booth{}.Lines()));
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(sent.find("G)raph Results"), std::string::npos);
}

// A booth holds at most 40 choices. With 39 there is room, so "Other" is offered as number 40;
// with 40 it is not. Both prompts therefore read 1-40, and 41 is refused once in each case.
TEST_F(VoteTest, OtherIsOfferedWhileThereIsRoom) {
    struct Case {
        int choices;
        bool other;
        std::string keys;  // the list pauses after 17, and after 40
    } cases[] = {{39, true, "1\ry41\r\r\r"}, {40, false, "1\ryy41\r\r\r"}};
    for (const Case& c : cases) {
        Write(ManyChoices(c.choices, OwnChoice::kAllowed), {});
        const std::string sent = Vote(c.keys);
        EXPECT_EQ(sent.find("40. Other (add your own)\r\n") != std::string::npos, c.other)
            << c.choices;
        EXPECT_EQ(sent.find("41."), std::string::npos);
        EXPECT_NE(sent.find("Which Choice? [1-40,L=ReList,Enter=Quit]: "), std::string::npos);
        EXPECT_EQ(Count(sent, "Incorrect Input!"), 1u) << c.choices;
    }
}

// With four choices listed, 5 is "Other". The Enter after it gives an empty text, which ends in
// "Incorrect Choice!" and leaves both files as they were.
TEST_F(VoteTest, GivingUpOnANewChoiceIsNoVote) {
    Booth booth;
    booth.add = true;
    Write(booth, kSampleVoters);
    const std::string sent = Vote("1\r5\r\r\r");
    EXPECT_NE(sent.find("5. Other (add your own)\r\n"), std::string::npos);
    EXPECT_NE(sent.find("<New Choice>\r\n\r\nEnter new choice: "), std::string::npos);
    EXPECT_NE(sent.find("\r\nIncorrect Choice!\r\n"), std::string::npos);
    EXPECT_EQ(BoothBytes(), test::CrlfText(booth.Lines()));
    EXPECT_EQ(VoterBytes(), test::CrlfText(VoterLines(kSampleVoters)));
}

TEST_F(VoteTest, AddedChoiceIsStoredWithoutControlCharacters) {
    Booth booth;
    booth.add = true;
    Write(booth, kSampleVoters);
    // The literal is split because a hex escape takes in every hex digit that follows: "\x07a" in
    // one piece would be a single character. The y after the text confirms the new choice.
    const std::string sent = Vote(
        "1\r5\rPi\x1bz\x07"
        "a\ryQ\r");
    EXPECT_NE(sent.find("Pi\x1bz\x07"
                        "a"),
              std::string::npos);  // echoed as typed
    Booth expected = booth;
    // The new choice comes with its first vote, so the total rises from 7 to 8 and the voter is
    // stored with number 5. Only the two control characters are missing from the stored text.
    expected.total = 8;
    expected.choices.push_back({1, "Piza"});
    EXPECT_EQ(BoothBytes(), test::CrlfText(expected.Lines()));
    Voters voters = kSampleVoters;
    voters.emplace_back("TOM JONES", 5);
    EXPECT_EQ(VoterBytes(), test::CrlfText(VoterLines(voters)));
}

TEST_F(VoteTest, AnswersToTheChoicePrompt) {
    ctx.voting.booth = BoothRecord{};
    ctx.voting.booth.ChoiceCount = 3;
    struct Case {
        std::string keys;
        int16_t result;
        size_t refusals;
        size_t prompts;
    } cases[] = {
        {"2\r", 2, 0, 1},    {"\r", 0, 0, 1},     {"0\r\r", 0, 1, 2},   {"41\r\r", 0, 1, 2},
        {"99\r\r", 0, 1, 2}, {"4\r\r", 0, 0, 2},  {"40\r3\r", 3, 0, 2}, {"x\r\r", 0, 1, 2},
        {"1x\r\r", 0, 1, 2}, {"L\r1\r", 1, 0, 2},
    };
    for (const Case& c : cases) {
        h.script.TypeRemote(c.keys);
        EXPECT_EQ(ChooseChoice(CallerIoOf(ctx.term), ctx.voting, VoteForcingOf(ctx.options),
                               "Which Choice?", ChoiceExtras::kOffered),
                  c.result)
            << Visible(c.keys);
        const std::string sent = TakeSent();
        EXPECT_EQ(Count(sent, "Incorrect Input!"), c.refusals) << Visible(c.keys);
        EXPECT_EQ(Count(sent, "Which Choice? [1-3,"), c.prompts) << Visible(c.keys);
        EXPECT_EQ(Count(sent, "Present Choices"), c.keys[0] == 'L' ? 1u : 0u);
    }
}

TEST_F(VoteTest, ForcedVoteRepeatsEnterOnlyWhenThereIsAChoice) {
    ctx.options.forceVote = true;
    ctx.voting.booth = BoothRecord{};

    ShowChoices(CallerIoOf(ctx.term), ctx.voting, ChoiceExtras::kOffered);
    EXPECT_NE(TakeSent().find("Sorry, no choices are presently available. Please inform SysOp."),
              std::string::npos);
    h.script.TypeRemote("1\r\r");
    EXPECT_EQ(ChooseChoice(CallerIoOf(ctx.term), ctx.voting, VoteForcingOf(ctx.options),
                           "Which Choice?", ChoiceExtras::kOffered),
              0);
    EXPECT_EQ(Count(TakeSent(), "Which Choice? [1-0,L=ReList,Enter=Quit]: "), 2u);

    ctx.voting.booth.ChoiceCount = 2;
    h.script.TypeRemote("\r\r2\r");
    EXPECT_EQ(ChooseChoice(CallerIoOf(ctx.term), ctx.voting, VoteForcingOf(ctx.options),
                           "Which Choice?", ChoiceExtras::kOffered),
              2);
    EXPECT_EQ(Count(TakeSent(), "Which Choice? [1-2,"), 3u);
}

TEST_F(VoteTest, LongChoiceListsPauseAfterSeventeenAndForty) {
    struct Case {
        int choices;
        std::vector<int> pausesAfter;
    } cases[] = {{17, {17}}, {25, {17}}, {40, {17, 40}}};
    for (const Case& c : cases) {
        Booth booth = ManyChoices(c.choices, OwnChoice::kRefused);
        for (int i = 1; i <= c.choices; ++i)
            ctx.voting.booth.Choices[i].Text = booth.choices[i - 1].text;
        ctx.voting.booth.ChoiceCount = c.choices;
        h.script.TypeRemote(std::string(c.pausesAfter.size(), 'y'));
        ShowChoices(CallerIoOf(ctx.term), ctx.voting, ChoiceExtras::kLeftOut);
        const std::string sent = TakeSent();
        EXPECT_EQ(Count(sent, "Continue?"), c.pausesAfter.size()) << c.choices;
        for (int after : c.pausesAfter) {
            const std::string n = std::to_string(after);
            EXPECT_NE(sent.find(n + ". Choice " + n + "\r\nContinue? [Y,n]: "), std::string::npos)
                << c.choices;
        }
        EXPECT_TRUE(h.script.keys.empty()) << c.choices;
    }
}

TEST_F(VoteTest, AllBoothsAsksForEachBoothInTurn) {
    for (std::string_view name : {"SEASONS", "PETS", "TOOLS"}) Write(Booth{}, {}, name);
    // Enter and N pass booths 1 and 2, Y opens booth 3 (left with Enter), the prompt comes
    // back; then Q at booth 1 goes straight back to it.
    const std::string sent = Vote("A\r\rNY\rA\rQ\r");
    // Three questions on the first round and one on the second, where Q stops at booth 1.
    EXPECT_EQ(Count(sent, "Would you like to vote on this booth? [y,N,quit]: "), 4u);
    EXPECT_NE(sent.find("\r\n1. SEASONS    - Seasons\r\n\r\n"
                        "Would you like to vote on this booth? [y,N,quit]: No\r\n"),
              std::string::npos)
        << Visible(sent);
    EXPECT_NE(sent.find("[y,N,quit]: Quit\r\n"), std::string::npos);
    EXPECT_EQ(Count(sent, "Voting Booth #"), 1u);
    EXPECT_NE(sent.find("Voting Booth #3 "), std::string::npos);
    // Once at the start, once after booth 3 and once after the quit.
    EXPECT_EQ(Count(sent, "Which Booth? ["), 3u);
    EXPECT_EQ(Count(sent, "Voting Booths---------"), 1u);  // listed the first time only
}

TEST_F(VoteTest, MandatoryPassOpensMarkedBoothsDirectly) {
    Voters voted = kSampleVoters;
    voted.emplace_back("TOM JONES", 1);
    Write(Booth{}, voted, "SEASONS");
    Write(Booth{}, {}, "PETS");
    Write(Booth{}, {}, "TOOLS");
    // The marks are indexed by booth number, so 1 and 3 are SEASONS and TOOLS. The caller has
    // already voted on booth 1 and gets only a notice, booth 2 is unmarked and passed over, and
    // the single Enter typed leaves booth 3.
    MandatoryMarks marks{};
    marks[1] = marks[3] = true;
    h.script.TypeRemote("\r");
    VoteCommand(ctx, VotePass::kMandatory, marks);
    const std::string sent = TakeSent();
    EXPECT_NE(sent.find("You've already voted on booth #1.\r\n"), std::string::npos);
    EXPECT_NE(sent.find("Voting Booth #3 Favourite season"), std::string::npos);
    EXPECT_EQ(sent.find("Voting Booth #2"), std::string::npos);
    EXPECT_EQ(sent.find("Which Booth?"), std::string::npos);
    EXPECT_EQ(sent.find("Would you like"), std::string::npos);
    EXPECT_EQ(sent.find('\f'), std::string::npos);
}

// Another node changes the files between the moment this caller's booth was opened and the
// moment the choice is made; the vote goes to what is on the disk then.
TEST_F(VoteTest, VoteAppliesToTheFilesAsTheyAreWhenTheCallerChooses) {
    Booth sample;
    Booth withOne = sample;
    withOne.total = 8;
    withOne.choices[1].votes = 4;
    Voters withZed = kSampleVoters;
    withZed.emplace_back("ZED OTHER", 2);

    struct Case {
        std::string name;
        Booth booth;
        Voters voters;
        std::function<void(VoteTest&)> meanwhile;
        std::string keys;
        std::string line;        // what the caller is told
        std::string boothAfter;  // "" = as the other node left it
        std::string votersAfter;
    } cases[] = {
        {"another vote", sample, kSampleVoters, [&](VoteTest& t) { t.Write(withOne, withZed); },
         "3\rQ", "User voted",
         [&] {
             Booth b = withOne;
             b.total = 9;
             b.choices[2].votes = 2;
             return test::CrlfText(b.Lines());
         }(),
         [&] {
             Voters v = withZed;
             v.emplace_back("TOM JONES", 3);
             return test::CrlfText(VoterLines(v));
         }()},
        {"booth deleted", sample, kSampleVoters,
         [](VoteTest& t) { std::filesystem::remove(t.h.dir.path() + "/SEASONS.VTE"); }, "3\r",
         "Can't find SEASONS.VTE, aborting. Please inform SysOp.\r\n", "", ""},
        {"voted on another node", sample, kSampleVoters,
         [&](VoteTest& t) {
             Voters v = kSampleVoters;
             v.emplace_back("TOM JONES", 1);
             Booth b = sample;
             b.total = 8;
             b.choices[0].votes = 3;
             t.Write(b, v);
         },
         "3\r ", "You can't vote twice on this booth!\r\n", "", ""},
        {"choice removed", sample, kSampleVoters,
         [&](VoteTest& t) {
             Booth b = sample;
             b.choices.resize(2);
             t.Write(b, kSampleVoters);
         },
         "3\r", "\r\nIncorrect Choice!\r\n", "", ""},
        {"no room for the new choice",
         ManyChoices(39, OwnChoice::kAllowed),
         {},
         [](VoteTest& t) { t.Write(ManyChoices(40, OwnChoice::kAllowed), {}); },
         "y40\rMine\ry",
         "\r\nIncorrect Choice!\r\n",
         "",
         ""},
        {"limit reached", sample, ManyVoters(999),
         [](VoteTest& t) { t.Write(Booth{}, ManyVoters(1000)); }, "3\r ",
         "Sorry, this booth has reached its limit of 1000 voters.\r\n", "", ""},
    };
    for (const Case& c : cases) {
        Write(c.booth, c.voters);
        TextInFile in;
        ASSERT_EQ(OpenTextIn(in, "SEASONS.VTE"), 0);
        LoadBooth(in, ctx.voting.booth);
        ASSERT_EQ(OpenTextIn(in, "SEASONS.DAT"), 0);
        LoadVoterFile(in, ctx.caller.name, ctx.voting.voters, ctx.voting.callerVote);
        h.dir.WriteRaw("BALLOTIX.LOG", "");

        c.meanwhile(*this);
        const std::string boothBefore = BoothBytes();
        const std::string votersBefore = VoterBytes();
        h.script.TypeRemote(c.keys);
        CastVote(ctx, 1);
        const std::string sent = TakeSent();

        if (c.line == "User voted") {
            EXPECT_NE(Log().find("User voted on booth #1\r\n"), std::string::npos) << c.name;
        } else {
            EXPECT_NE(sent.find(c.line), std::string::npos) << c.name << ": " << Visible(sent);
            EXPECT_EQ(Log(), "") << c.name;
        }
        EXPECT_EQ(BoothBytes(), c.boothAfter.empty() ? boothBefore : c.boothAfter) << c.name;
        EXPECT_EQ(VoterBytes(), c.votersAfter.empty() ? votersBefore : c.votersAfter) << c.name;
        EXPECT_TRUE(h.script.keys.empty()) << c.name;
    }
}

TEST_F(VoteTest, VoteCastMeanwhileByTheSameCallerBecomesAChangeWhereAllowed) {
    Booth booth;
    booth.change = true;
    Write(booth, kSampleVoters);
    TextInFile in;
    ASSERT_EQ(OpenTextIn(in, "SEASONS.VTE"), 0);
    LoadBooth(in, ctx.voting.booth);
    ctx.voting.callerVote = CallerVote{};

    Voters voters = kSampleVoters;
    voters.emplace_back("TOM JONES", 1);
    Booth other = booth;
    other.total = 8;
    other.choices[0].votes = 3;
    Write(other, voters);

    h.script.TypeRemote("3\rQ");
    CastVote(ctx, 1);
    Booth expected = other;
    expected.choices[0].votes = 2;
    expected.choices[2].votes = 2;
    EXPECT_EQ(BoothBytes(), test::CrlfText(expected.Lines()));
    voters.back().second = 3;
    EXPECT_EQ(VoterBytes(), test::CrlfText(VoterLines(voters)));
    EXPECT_NE(Log().find("User changed vote on booth #1\r\n"), std::string::npos);
}

TEST_F(VoteTest, RecordVoteTellsWhatHappened) {
    Booth booth;
    booth.change = true;
    Write(booth, kSampleVoters);
    struct Step {
        VoteRequest request;
        VoteOutcome outcome;
        int32_t total;
    } steps[] = {
        {{2, VoteFor::kListedChoice, ""}, VoteOutcome::kVoted, 8},
        {{4, VoteFor::kListedChoice, ""}, VoteOutcome::kChanged, 8},
        {{5, VoteFor::kListedChoice, ""}, VoteOutcome::kIncorrectChoice, 8},
        {{0, VoteFor::kOwnChoice, "Rain\x1b[2J"}, VoteOutcome::kChanged, 8},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(RecordVote(ctx, 1, s.request), s.outcome) << s.request.choice;
        EXPECT_EQ(ctx.voting.booth.TotalVotes, s.total);
    }
    EXPECT_EQ(ctx.voting.booth.ChoiceCount, 5);
    EXPECT_EQ(ctx.voting.booth.Choices[5].Text, "Rain[2J");
    EXPECT_EQ(ctx.voting.callerVote.CurrentChoice, 5);
    EXPECT_EQ(ctx.voting.callerVote.VoterIndex, 8);
    Voters voters = kSampleVoters;
    voters.emplace_back("TOM JONES", 5);
    EXPECT_EQ(VoterBytes(), test::CrlfText(VoterLines(voters)));
}

}  // namespace
}  // namespace ballotix
