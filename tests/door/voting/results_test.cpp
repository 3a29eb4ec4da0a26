// The results display: figures, chart, both graph layouts, statistics and the walk through
// booths, checked on the bytes the caller receives and on the local screen.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "door/records/config_file.h"
#include "door/session/config_loading.h"
#include "door/session/door_context.h"
#include "door/voting/results.h"
#include "door/voting/statistics.h"
#include "term/caller_io.h"
#include "term/channel.h"
#include "term/screen_model.h"
#include "tests/harness/door_test_util.h"
#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

using test::Choice;
using test::Count;
using test::SessionHarness;
using test::Visible;

// Bold colours without a reset in front, as the ANSI graph sends them between the parts of a line.
// The red messages further down start with 0 instead, so they reset first.
constexpr std::string_view kLWhite = "\x1b[1;37m";
constexpr std::string_view kLCyan = "\x1b[1;36m";
constexpr std::string_view kLYellow = "\x1b[1;33m";

// Fields not named here keep the sample booth's values, which is where the "Favourite season",
// "SAMPLE CALLER" and "3-05-94" expected below come from. The total is written as given and not
// summed from the choices, so a caller has to keep the two in step.
std::vector<std::string> BoothLines(int total, const std::vector<Choice>& choices,
                                    int minAccess = 0) {
    return test::SampleBooth{.minAccess = minAccess, .total = total, .choices = choices}.Lines();
}

// n choices "Choice 1".."Choice n" with one vote each.
std::vector<Choice> OneVoteEach(int n) {
    std::vector<Choice> choices;
    // The number in the text is also the choice's place in the booth, counted from 1, so a line in
    // the output tells which choice it belongs to.
    for (int i = 1; i <= n; ++i) choices.push_back({1, "Choice " + std::to_string(i)});
    return choices;
}

// The count must not be negative: it would turn into a huge unsigned length and the string
// constructor would throw.
std::string Blanks(int n) {
    return std::string(n, ' ');
}

// Three listed booths cover the three states a walk can meet: booth 1 is written by each test that
// needs it, booth 2 exists without votes, and booth 3 is listed but has no file. Keys are queued
// before the call under test, which then runs through all its prompts. Checks are made afterwards
// on the sent bytes or on the screens kept at each key wait.
class ResultsTest : public ::testing::Test {
  protected:
    SessionHarness h;
    DoorContext& ctx = h.ctx;
    std::vector<ScreenModel> screens;  // the local screen at every key wait

    void SetUp() override {
        test::WriteSampleConfig(
            h.dir,
            {{"SEASONS", "Seasons"}, {"EMPTY", "No votes yet"}, {"GONE", "Its file is missing"}});
        LoadConfig(ctx);
        ctx.caller.name = "Tom Jones";
        ctx.caller.accessLevel = 10;
        ASSERT_TRUE(OpenChannel(ctx.term, 1));
        h.script.typeLocally = false;
        // The harness's own hook is copied before it is replaced, because it still has to deliver
        // the queued keys. The screen is saved before that hook runs, so a snapshot shows what
        // stood there while the door was waiting and not what the key led to.
        auto served = ctx.term.waitForInput;
        ctx.term.waitForInput = [this, served](int ms) {
            screens.push_back(ctx.term.screen);
            served(ms);
        };
        h.dir.WriteLines("EMPTY.VTE", BoothLines(0, {{0, "Yes"}, {0, "No"}}));
    }

    void WriteSeasons(int total, const std::vector<Choice>& choices, int minAccess = 0) {
        h.dir.WriteLines("SEASONS.VTE", BoothLines(total, choices, minAccess));
    }
    // Empties the buffer as it reads it, so a second call in the same test sees just what was sent
    // since the first.
    std::string TakeSent() { return std::exchange(h.port.sent, std::string()); }
    // The screen at the key wait whose row shows the text at its start.
    const ScreenModel* ScreenWith(int row, std::string_view start) const {
        // Snapshots are searched oldest first, so the earliest match wins. The pointer leads into
        // the vector and goes stale when another key wait adds a screen; take it after the call
        // under test has returned.
        for (const ScreenModel& s : screens) {
            if (RowText(s, row).starts_with(start)) return &s;
        }
        return nullptr;
    }
};

// Both figures are rounded as floor(x + 0.5), with a full bar being 40 cells. 1 of 8 is 12.5%, so
// 13, and exactly 5 cells; 1 of 80 is 1.25%, so 1, but 0.5 of a cell, so 1 cell. -12.5 goes up to
// -12. A total of zero gives 0 for both instead of a division.
TEST(ResultFigures, RoundHalvesUpExactly) {
    struct Case {
        int32_t votes, total, percent, bar;
    } cases[] = {
        {1, 8, 13, 5},
        {1, 3, 33, 13},
        {2, 3, 67, 27},
        {0, 5, 0, 0},
        {3, 3, 100, 40},
        {1, 200, 1, 0},
        {1, 80, 1, 1},
        {7, 7, 100, 40},
        {-1, 8, -12, -5},  // a damaged count
                           // rounds the same way,
                           // towards the larger
                           // number
        {1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResultPercent(c.votes, c.total), c.percent) << c.votes << " of " << c.total;
        EXPECT_EQ(BarLength(c.votes, c.total), c.bar) << c.votes << " of " << c.total;
    }
}

TEST_F(ResultsTest, AnsiGotoXYSendsOnlyPositionsOnTheScreen) {
    struct Case {
        int column, row;
        std::string sent;
    } cases[] = {{1, 1, "\x1b[1;1H"},
                 {80, 25, "\x1b[25;80H"},
                 {32, 4, "\x1b[4;32H"},
                 {0, 5, ""},
                 {81, 5, ""},
                 {5, 26, ""},
                 {5, 0, ""}};
    for (const Case& c : cases) {
        AnsiGotoXY(CallerIoOf(ctx.term), c.column, c.row);
        EXPECT_EQ(Visible(TakeSent()), Visible(c.sent)) << c.column << "," << c.row;
    }
}

TEST_F(ResultsTest, ChartLinesPutVotesAndPercentUnderTheirHeadings) {
    ctx.term.AnsiEnabled = false;
    WriteSeasons(8, {{1, "Spring"}, {0, "Summer"}, {7, "A choice of thirty characters!"}});
    h.script.TypeRemote("C  ");  // style, the pause after the table, the closing pause
    ShowResults(ctx, 1, ResultsWalk::kOneBooth);
    const std::string sent = TakeSent();
    EXPECT_NE(sent.find("This Question has been answered 8 time(s).\r\n"), std::string::npos);
    EXPECT_NE(sent.find("Booth #1: Favourite season\r\n"), std::string::npos);
    EXPECT_NE(sent.find("Created by SAMPLE CALLER on 3-05-94.\r\n"), std::string::npos);
    EXPECT_NE(sent.find("Choice------------------------------------Votes----Percent\r\n"
                        "======                                    =====    =======\r\n"),
              std::string::npos);
    // Each text is padded to 42 characters, so votes start in column 43 under their heading:
    // "Spring" is 6 + 36 and the longest text 30 + 12. One digit and 8 blanks then put the
    // percentage in column 52. 1 of 8 and 7 of 8 both round up, to 13 and 88, so the column adds
    // up to 101.
    for (const std::string& line :
         {"Spring" + Blanks(36) + "1" + Blanks(8) + "13%\r\n",
          "Summer" + Blanks(36) + "0" + Blanks(8) + "0%\r\n",
          "A choice of thirty characters!" + Blanks(12) + "7" + Blanks(8) + "88%\r\n"}) {
        EXPECT_NE(sent.find(line), std::string::npos) << Visible(line);
    }
    // Without a graph the statistics follow the table.
    EXPECT_NE(sent.find("The most popular choice(s): "), std::string::npos);
    EXPECT_EQ(Count(sent, "G)raph Results"), 1u);
}

// The first pause comes after 12 lines and the next after 24 more. The keys are the style, a yes
// to each question, the pause after the table and the closing pause.
TEST_F(ResultsTest, ChartOfFortyChoicesPausesAfterTwelveAndThirtySix) {
    ctx.term.AnsiEnabled = false;
    WriteSeasons(40, OneVoteEach(40));
    h.script.TypeRemote("Cyy  ");
    ShowResults(ctx, 1, ResultsWalk::kOneBooth);
    const std::string sent = TakeSent();
    ASSERT_EQ(Count(sent, "Continue?"), 2u) << Visible(sent);
    for (int after : {12, 36}) {
        // "Choice " takes 7 of the 42 columns before the votes, leaving 35 less the digits of the
        // number. 1 of 40 is 2.5%, shown as 3%.
        const std::string line = "Choice " + std::to_string(after) +
                                 Blanks(35 - static_cast<int>(std::to_string(after).size())) + "1" +
                                 Blanks(8) + "3%\r\nContinue? [Y,n]: ";
        EXPECT_NE(sent.find(line), std::string::npos) << after;
    }
    EXPECT_NE(sent.find("Choice 40"), std::string::npos);
}

TEST_F(ResultsTest, ChartStopsAtANoToItsPause) {
    ctx.term.AnsiEnabled = false;
    WriteSeasons(40, OneVoteEach(40));
    h.script.TypeRemote("Cn  ");
    ShowResults(ctx, 1, ResultsWalk::kOneBooth);
    const std::string sent = TakeSent();
    // Everything before the first key pause is the table; the statistics come after it. If the
    // pause were missing, find would give npos and the cut would take the whole output, which the
    // size check below catches.
    const std::string table = sent.substr(0, sent.find("Press any key to continue..."));
    ASSERT_NE(table.size(), sent.size());
    EXPECT_NE(table.find("Choice 12 "), std::string::npos);
    EXPECT_EQ(table.find("Choice 13 "), std::string::npos);
    // The statistics after the table still cover every choice (all are tied here).
    EXPECT_NE(sent.find("Choice 40" + Blanks(33) + "1 Vote(s),"), std::string::npos);
}

TEST_F(ResultsTest, StatisticsListEveryTopChoiceWithItsBlanks) {
    ctx.term.AnsiEnabled = false;
    struct Case {
        int total;
        std::vector<Choice> choices;
        std::string expected;
    } cases[] = {
        {23,
         {{10, "Apples"}, {3, "Pears"}, {10, "Plums"}},
         "The most popular choice(s): \r\n"
         "Apples" +
             Blanks(36) + "10 Vote(s)," + Blanks(7) +
             "43% of 23 vote(s).\r\n"
             "Plums" +
             Blanks(37) + "10 Vote(s)," + Blanks(7) + "43% of 23 vote(s).\r\n"},
        {7,
         {{2, "Tea"}, {5, "Coffee"}},
         "The most popular choice(s): \r\n"
         "Coffee" +
             Blanks(36) + "5 Vote(s)," + Blanks(8) + "71% of 7 vote(s).\r\n"},
        {0, {{0, "Tea"}}, "No one has voted on this booth yet.\r\n"},
    };
    for (const Case& c : cases) {
        ctx.voting.booth.TotalVotes = c.total;
        ctx.voting.booth.ChoiceCount = static_cast<int32_t>(c.choices.size());
        for (size_t i = 0; i < c.choices.size(); ++i) {
            ctx.voting.booth.Choices[i + 1] = ChoiceEntry{c.choices[i].votes, c.choices[i].text};
        }
        ShowStatistics(CallerIoOf(ctx.term), ctx.voting.booth);
        EXPECT_EQ(Visible(TakeSent()), Visible(c.expected)) << c.total;
    }
}

// The first page puts choices 1 to 12 on rows 7 to 18, and the second writes choices 13 to 20 over
// them from row 7. The keys are the graph, yes to the one question, and any key for each of the
// two pauses at the end.
TEST_F(ResultsTest, AnsiGraphPagesTwelveBarsOverTheSameRows) {
    WriteSeasons(20, OneVoteEach(20));
    h.script.TypeRemote("Gyxx");
    ShowResults(ctx, 1, ResultsWalk::kOneBooth);
    const std::string sent = TakeSent();

    // Bar 12, then the question at the bottom row, then back to row 7 for the next page.
    const std::string bar12 = std::string(kLCyan) + "Choice 12" + Blanks(21) + " 1" + Blanks(3) +
                              std::string(kLYellow) + "\xB3" + std::string(kLCyan) + "\xDB\xDB" +
                              Blanks(39) + "\r\n";
    const std::string pause = "\x1b[24;1H" + std::string(kLWhite) +
                              "Continue? [Y,n]: " + std::string(18, '\b') + "\x1b[7;1H";
    EXPECT_NE(sent.find(bar12 + pause), std::string::npos) << Visible(sent);
    EXPECT_EQ(Count(sent, "Continue?"), 1u);
    EXPECT_NE(sent.find("\x1b[3;1H" + std::string(80, '\xC4')), std::string::npos);
    EXPECT_NE(sent.find("\x1b[20;1H" + std::string(80, '\xDA')), std::string::npos);

    // The row as read back from the local screen: no colours, and none of the blanks sent after
    // the bar, since RowText leaves out trailing ones.
    auto barRow = [](int i) {
        const std::string text = "Choice " + std::to_string(i);
        return text + Blanks(30 - static_cast<int>(text.size())) + " 1   \xB3\xDB\xDB";
    };
    // The caller is sent the question for row 24, but on the local screen it stands on row 23. The
    // bars have the same row numbers on both.
    const ScreenModel* firstPage = ScreenWith(23, "Continue?");
    ASSERT_NE(firstPage, nullptr);
    for (int i = 1; i <= 12; ++i) EXPECT_EQ(RowText(*firstPage, 6 + i), barRow(i)) << i;

    const ScreenModel* lastPage = ScreenWith(23, "Press any key to continue...");
    ASSERT_NE(lastPage, nullptr);
    for (int i = 13; i <= 20; ++i) EXPECT_EQ(RowText(*lastPage, i - 6), barRow(i)) << i;
    // Rows 15 to 18 held choices 9 to 12 on the first page, so a short last page has to blank the
    // rows it doesn't fill.
    for (int row = 15; row <= 19; ++row) EXPECT_EQ(RowText(*lastPage, row), "") << row;
    EXPECT_EQ(RowText(*lastPage, 4), "Choice" + Blanks(25) + "Votes");
    EXPECT_EQ(RowText(*lastPage, 1),
              "#1: Favourite season Created by: SAMPLE CALLER on 3-05-94 Votes: 20");
}

// The plain graph pauses after 17 bars and again 23 later. The second question is asked although
// choice 40 is the last, so the keys need two yeses before the two closing pauses.
TEST_F(ResultsTest, PlainGraphPausesAfterSeventeenAndForty) {
    ctx.term.AnsiEnabled = false;
    WriteSeasons(40, OneVoteEach(40));
    h.script.TypeRemote("Gyyxx");
    ShowResults(ctx, 1, ResultsWalk::kOneBooth);
    const std::string sent = TakeSent();
    ASSERT_EQ(Count(sent, "Continue?"), 2u);
    EXPECT_EQ(sent.find('\x1b'), std::string::npos);
    for (int after : {17, 40}) {
        const std::string line = "Choice " + std::to_string(after) + Blanks(21) + " 1   |*" +
                                 Blanks(40) + "\r\nContinue? [Y,n]: ";
        EXPECT_NE(sent.find(line), std::string::npos) << after;
    }
    // No line end follows the 80 dashes before "Choice", as a full row already takes the cursor to
    // the next line. The bottom rule has 79 characters and so does need its own.
    EXPECT_NE(sent.find(std::string(80, '-') + "Choice" + Blanks(24) + "Votes\r\n" +
                        std::string(80, '-') + "\r\n"),
              std::string::npos);
    // The 35 blanks put the first mark in column 36, right under the edge of the bars (30 for the
    // text, 2 for the votes, 3 blanks). Marks are 4 columns apart, which makes 10% of a 40-cell
    // bar.
    EXPECT_NE(sent.find(std::string(79, '_') + "\r\n" + Blanks(35) +
                        "|   |   |   |   |   |   |   |   |   |   |  \r\n" + Blanks(35) +
                        "0%  10% 20% 30% 40% 50% 60% 70% 80% 90% 100%\r\n"),
              std::string::npos);
}

TEST_F(ResultsTest, PlainGraphBarsFollowTheFigures) {
    ctx.term.AnsiEnabled = false;
    WriteSeasons(3, {{1, "One"}, {2, "Two"}, {0, "None"}});
    h.script.TypeRemote("Gxx");
    ShowResults(ctx, 1, ResultsWalk::kOneBooth);
    const std::string sent = TakeSent();
    // Stars and blanks together make 41 on each line: 13 + 28 for 1 of 3, 27 + 14 for 2 of 3, and
    // 41 blanks for no votes.
    for (const std::string& line :
         {"One" + Blanks(27) + " 1   |" + std::string(13, '*') + Blanks(28) + "\r\n",
          "Two" + Blanks(27) + " 2   |" + std::string(27, '*') + Blanks(14) + "\r\n",
          "None" + Blanks(26) + " 0   |" + Blanks(41) + "\r\n"}) {
        EXPECT_NE(sent.find(line), std::string::npos) << Visible(line);
    }
}

TEST_F(ResultsTest, StyleQuestionEchoesEveryKeyAndRepeatsOnOthers) {
    WriteSeasons(7, {{4, "Summer"}, {3, "Winter"}});
    // The lower-case x comes back as a capital X and isn't one of the styles, so the question is
    // asked again; Q then ends it.
    h.script.TypeRemote("xQ");
    ShowResults(ctx, 1, ResultsWalk::kOneBooth);
    const std::string sent = TakeSent();
    const std::string question = "G)raph Results, C)hart, B)oth, or Q)uit? [Enter=Both]: ";
    EXPECT_NE(sent.find(question + "X\r\n" + question + "Q\r\n"), std::string::npos)
        << Visible(sent);
    // Q on a booth with votes shows nothing at all.
    EXPECT_EQ(sent.find("This Question"), std::string::npos);
    EXPECT_EQ(sent.find("Votes"), std::string::npos);
    EXPECT_EQ(sent.find("No one has voted"), std::string::npos);
}

// The line for an empty booth doesn't depend on the style: even Q, which shows nothing for a booth
// with votes, gets it here. The blank queued after the style answers the pause.
TEST_F(ResultsTest, BoothWithoutVotesShowsOnlyItsLine) {
    for (std::string_view style : {"B", "Q"}) {
        h.script.TypeRemote(style);
        h.script.TypeRemote(" ");
        ShowResults(ctx, 2, ResultsWalk::kOneBooth);
        const std::string sent = TakeSent();
        EXPECT_NE(sent.find("\x1b[0;1;31mNo one has voted on this booth (#2) yet. Why don't you?"
                            "\r\n"),
                  std::string::npos)
            << style;
        EXPECT_EQ(sent.find("This Question"), std::string::npos);
    }
}

TEST_F(ResultsTest, ResultsNeedAVoteWhenTheSwitchSaysSo) {
    ctx.options.resultsNeedVote = true;
    WriteSeasons(1, {{1, "Summer"}});
    const std::string refusal =
        "Sorry, in order to view the results, you must vote on this booth (#1) first.";

    h.script.TypeRemote(" ");
    ShowResults(ctx, 1, ResultsWalk::kOneBooth);
    std::string sent = TakeSent();
    EXPECT_NE(sent.find(refusal), std::string::npos);
    EXPECT_EQ(sent.find("G)raph Results"), std::string::npos);

    // The voter file holds the name in capitals while the caller is "Tom Jones", so the match must
    // not depend on case. With the entry in place the refusal is gone and the style question comes
    // instead.
    h.dir.WriteLines("SEASONS.DAT", {"TOM JONES", "1"});
    h.script.TypeRemote("Q");
    ShowResults(ctx, 1, ResultsWalk::kOneBooth);
    sent = TakeSent();
    EXPECT_EQ(sent.find(refusal), std::string::npos);
    EXPECT_NE(sent.find("G)raph Results"), std::string::npos);
}

// The booth asks for level 50 and the caller has 10. The refusal comes before the style question,
// so the one key queued is for its pause.
TEST_F(ResultsTest, LowLevelCallerIsRefusedTheBooth) {
    WriteSeasons(1, {{1, "Summer"}}, 50);
    h.script.TypeRemote(" ");
    ShowResults(ctx, 1, ResultsWalk::kOneBooth);
    const std::string sent = TakeSent();
    EXPECT_NE(sent.find("You can't access this booth (#1 -  Favourite season)!\r\n"),
              std::string::npos);
    EXPECT_EQ(sent.find("G)raph Results"), std::string::npos);
}

TEST_F(ResultsTest, AllBoothsAsksTheStyleOnceAndReportsAMissingFile) {
    WriteSeasons(7, {{4, "Summer"}, {3, "Winter"}});
    // A for all, chart, its pause, go on, booth 2's pause, booth 3's pause, Enter to leave.
    h.script.TypeRemote("A\rC y  \r");
    ResultsCommand(ctx);
    const std::string sent = TakeSent();
    // The style chosen at booth 1 serves the whole walk. Booths 2 and 3 show a message and a pause
    // each, and the missing file doesn't stop the walk.
    EXPECT_EQ(Count(sent, "G)raph Results"), 1u);
    EXPECT_EQ(Count(sent, "This Question has been answered"), 1u);
    EXPECT_NE(sent.find("No one has voted on this booth (#2) yet."), std::string::npos);
    EXPECT_NE(sent.find("\x1b[0;1;31mBooth #3 isn't on the disk!\r\nPlease inform the SysOp.\r\n"),
              std::string::npos);
    // One prompt is answered with A, and the other comes back after the walk and is left with
    // Enter.
    EXPECT_EQ(Count(sent, "<Results>"), 2u);
    EXPECT_NE(h.dir.Read("BALLOTIX.LOG").find("Error: Could not find .VTE file for booth #3!\r\n"),
              std::string::npos);
}

TEST_F(ResultsTest, NoToContinueEndsTheWalkThroughAllBooths) {
    WriteSeasons(7, {{4, "Summer"}, {3, "Winter"}});
    // The chart, its pause, then no to going on: booths 2 and 3 are not reached, so neither the
    // empty booth's line nor the missing file's message may appear.
    h.script.TypeRemote("C n");
    ShowResults(ctx, 1, ResultsWalk::kAllBooths);
    const std::string sent = TakeSent();
    EXPECT_EQ(sent.find("(#2)"), std::string::npos);
    EXPECT_EQ(sent.find("Booth #3"), std::string::npos);
}

}  // namespace
}  // namespace ballotix
