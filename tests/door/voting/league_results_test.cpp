// The results of a league booth: the network totals (this board's own votes from its booth
// file, once, and every other board's kept tally from BXNET.DAT) in the chart, both graph
// layouts and the statistics, with the league's line under the header; booths that are not
// shared show exactly what they always have.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "door/session/config_loading.h"
#include "door/session/door_context.h"
#include "door/voting/results.h"
#include "door/voting/shown_results.h"
#include "door/voting/vote.h"
#include "term/channel.h"
#include "term/screen_model.h"
#include "tests/harness/door_test_util.h"
#include "tests/harness/league_fixture.h"
#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

using test::Choice;
using test::Count;
using test::SessionHarness;
using test::Visible;

using test::kLeagueIni;
using test::kLeagueTallies;
using test::LeagueStateFileText;

std::string Blanks(int n) {
    return std::string(n, ' ');
}

class LeagueResultsTest : public ::testing::Test {
  protected:
    SessionHarness h;
    DoorContext& ctx = h.ctx;
    std::vector<ScreenModel> screens;  // the local screen at every key wait

    void SetUp() override {
        test::WriteSampleConfig(h.dir, {{"SEASONS", "Seasons"}, {"LOCAL", "Not shared"}});
        LoadConfig(ctx);
        ctx.caller.name = "Tom Jones";
        ctx.caller.accessLevel = 10;
        ASSERT_TRUE(OpenChannel(ctx.term, 1));
        h.script.typeLocally = false;
        auto served = ctx.term.waitForInput;
        ctx.term.waitForInput = [this, served](int ms) {
            screens.push_back(ctx.term.screen);
            served(ms);
        };
        // This board: 7 votes (2 Spring, 3 Summer, 1 Autumn, 1 Winter).
        h.dir.WriteLines("SEASONS.VTE", test::SampleBooth{}.Lines());
        h.dir.WriteLines("LOCAL.VTE", test::SampleBooth{}.Lines());
    }
    void WriteLeague(const std::vector<test::BoardTally>& tallies = kLeagueTallies) {
        h.dir.WriteRaw("BALLOTIX.INI", kLeagueIni);
        h.dir.WriteRaw("BXNET.DAT", LeagueStateFileText(tallies));
    }
    std::string TakeSent() { return std::exchange(h.port.sent, std::string()); }
    std::string Results(int16_t booth, std::string_view keys) {
        h.script.TypeRemote(keys);
        ShowResults(ctx, booth, ResultsWalk::kOneBooth);
        return TakeSent();
    }
    const ScreenModel* ScreenWith(int row, std::string_view start) const {
        for (const ScreenModel& s : screens) {
            if (RowText(s, row).starts_with(start)) return &s;
        }
        return nullptr;
    }
};

// The network: Spring 2+4, Summer 3+1+3 (matched without case and end blanks), Autumn 1+0,
// Winter 1+2, Monsoon 2 from board C alone: 19 votes on 3 boards.
TEST_F(LeagueResultsTest, ChartShowsTheNetworkTotalsUnderTheLeaguesLine) {
    ctx.term.AnsiEnabled = false;
    WriteLeague();
    const std::string sent = Results(1, "C  ");
    const std::string expected =
        "This Question has been answered 19 time(s).\r\n"
        "testNet league: 3 boards\r\n"
        "\r\n"
        "Booth #1: Favourite season\r\n"
        "\r\n"
        "Created by SAMPLE CALLER on 3-05-94.\r\n"
        "\r\n"
        "Question: Which season do you like best?\r\n"
        "\r\n"
        "Choice------------------------------------Votes----Percent\r\n"
        "======                                    =====    =======\r\n"
        "\r\n"
        "Spring" +
        Blanks(36) + "6" + Blanks(8) + "32%\r\n" + "Summer" + Blanks(36) + "7" + Blanks(8) +
        "37%\r\n" + "Autumn" + Blanks(36) + "1" + Blanks(8) + "5%\r\n" + "Winter" + Blanks(36) +
        "3" + Blanks(8) + "16%\r\n" + "Monsoon" + Blanks(35) + "2" + Blanks(8) + "11%\r\n";
    EXPECT_NE(sent.find(expected), std::string::npos) << Visible(sent);
    EXPECT_NE(sent.find("The most popular choice(s): \r\n"
                        "Summer" +
                        Blanks(36) + "7 Vote(s)," + Blanks(8) + "37% of 19 vote(s).\r\n"),
              std::string::npos)
        << Visible(sent);
    // The booth file is the truth for this board's callers: nothing of it changes.
    EXPECT_EQ(h.dir.Read("SEASONS.VTE"), test::CrlfText(test::SampleBooth{}.Lines()));
}

TEST_F(LeagueResultsTest, AnsiGraphCarriesTheLeaguesLineInTheRuleUnderTheHeader) {
    WriteLeague();
    const std::string sent = Results(1, "Gxx");
    const ScreenModel* graph = ScreenWith(23, "Press any key to continue...");
    ASSERT_NE(graph, nullptr) << Visible(sent);
    EXPECT_EQ(RowText(*graph, 1),
              "#1: Favourite season Created by: SAMPLE CALLER on 3-05-94 Votes: 19");
    EXPECT_EQ(RowText(*graph, 3), "\xC4\xC4 testNet league: 3 boards " + std::string(52, '\xC4'));
    EXPECT_EQ(RowText(*graph, 4), "Choice" + Blanks(25) + "Votes");
    // 7 of 19 is 14.7 columns of 40; 2 of 19 is 4.2.
    EXPECT_EQ(RowText(*graph, 8), "Summer" + Blanks(24) + " 7   \xB3" + std::string(15, '\xDB'));
    EXPECT_EQ(RowText(*graph, 11), "Monsoon" + Blanks(23) + " 2   \xB3" + std::string(4, '\xDB'));
    EXPECT_EQ(RowText(*graph, 12), "");
    EXPECT_EQ(RowText(*graph, 20), std::string(80, '\xDA'));
    EXPECT_NE(sent.find("\x1b[3;1H\xC4\xC4 \x1b[1;36mtestNet league: 3 boards\x1b[1;33m " +
                        std::string(52, '\xC4') + "\x1b[4;1H"),
              std::string::npos)
        << Visible(sent);
}

TEST_F(LeagueResultsTest, PlainGraphPutsTheLeaguesLineAfterTheQuestion) {
    ctx.term.AnsiEnabled = false;
    WriteLeague();
    const std::string sent = Results(1, "Gxx");
    EXPECT_NE(sent.find("#1: Favourite season Created by: SAMPLE CALLER on 3-05-94 Votes: 19\r\n"
                        "Q: Which season do you like best?\r\n"
                        "testNet league: 3 boards\r\n" +
                        std::string(80, '-') + "Choice"),
              std::string::npos)
        << Visible(sent);
    EXPECT_NE(
        sent.find("Spring" + Blanks(24) + " 6   |" + std::string(13, '*') + Blanks(28) + "\r\n"),
        std::string::npos)
        << Visible(sent);
}

// More choices on the network than the screens hold: the booth's own 40 less one, then the
// rest on one line, so the figures still add up to the total.
TEST_F(LeagueResultsTest, ChoicesBeyondFortyShareTheLastLine) {
    ctx.term.AnsiEnabled = false;
    test::SampleBooth full;
    full.total = 40;
    full.choices.clear();
    for (int i = 1; i <= 40; ++i) full.choices.push_back({1, "Choice " + std::to_string(i)});
    h.dir.WriteLines("SEASONS.VTE", full.Lines());
    WriteLeague({{"21:1/101", "Board B", {{"Choice 40", 2}, {"Extra 1", 3}, {"Extra 2", 5}}}});
    const std::string sent = Results(1, "Cyy  ");
    EXPECT_NE(sent.find("This Question has been answered 50 time(s).\r\n"
                        "testNet league: 2 boards\r\n"),
              std::string::npos);
    EXPECT_NE(sent.find("Choice 39" + Blanks(33) + "1" + Blanks(8) + "2%\r\n" +
                        std::string(kOtherChoicesText) + Blanks(21) + "11" + Blanks(7) + "22%\r\n"),
              std::string::npos)
        << Visible(sent);
    EXPECT_EQ(sent.find("Choice 40 "), std::string::npos);
    EXPECT_EQ(sent.find("Extra"), std::string::npos);
    EXPECT_EQ(Count(sent, "%\r\n"), 40u);
}

// Only the network's votes: a booth nobody here voted on yet shows its results.
TEST_F(LeagueResultsTest, NetworkVotesAloneAreShown) {
    ctx.term.AnsiEnabled = false;
    h.dir.WriteLines(
        "SEASONS.VTE",
        test::SampleBooth{.total = 0, .choices = {{0, "Spring"}, {0, "Summer"}}}.Lines());
    WriteLeague({{"21:1/101", "Board B", {{"Spring", 4}}}});
    const std::string sent = Results(1, "C  ");
    EXPECT_EQ(sent.find("No one has voted"), std::string::npos) << Visible(sent);
    EXPECT_NE(sent.find("Spring" + Blanks(36) + "4" + Blanks(8) + "100%\r\n"), std::string::npos);
}

// A booth that is not shared, a board in no league and a settings file without [league] all
// give the very bytes of today's results.
TEST_F(LeagueResultsTest, BoothsOutsideTheLeagueShowTheirOwnResults) {
    for (const bool ansi : {false, true}) {
        ctx.term.AnsiEnabled = ansi;
        const std::string today = Results(2, "B xx");
        ASSERT_NE(today.find("Votes: "), std::string::npos) << Visible(today);
        struct Case {
            const char* name;
            std::string ini;
            int16_t booth;
        } cases[] = {
            {"booth not shared", std::string(kLeagueIni), 2},
            {"no league section", "[door]\nshell = no\n", 1},
            {"no settings file", "", 1},
        };
        for (const Case& c : cases) {
            h.dir.WriteRaw("BXNET.DAT", LeagueStateFileText(kLeagueTallies));
            if (c.ini.empty()) {
                std::filesystem::remove(h.dir.path() + "/BALLOTIX.INI");
            } else {
                h.dir.WriteRaw("BALLOTIX.INI", c.ini);
            }
            std::string sent = Results(c.booth, "B xx");
            // Booth 2 and booth 1 differ only in their number.
            if (c.booth == 1) {
                for (size_t at = sent.find("#1"); at != std::string::npos; at = sent.find("#1"))
                    sent[at + 1] = '2';
            }
            EXPECT_EQ(Visible(sent), Visible(today)) << c.name << (ansi ? " ansi" : " plain");
        }
    }
}

// A damaged state file is no reason to hide the results: the board's own are shown and the
// SysOp finds why in the log.
TEST_F(LeagueResultsTest, DamagedStateShowsTheBoothsOwnAndIsLogged) {
    ctx.term.AnsiEnabled = false;
    h.dir.WriteRaw("BALLOTIX.INI", kLeagueIni);
    std::string state = LeagueStateFileText(kLeagueTallies);
    state.erase(state.size() / 2);  // cut short: no END line
    h.dir.WriteRaw("BXNET.DAT", state);
    const std::string sent = Results(1, "C  ");
    EXPECT_NE(sent.find("This Question has been answered 7 time(s).\r\n\r\n"), std::string::npos)
        << Visible(sent);
    EXPECT_EQ(sent.find("league"), std::string::npos);
    EXPECT_NE(h.dir.Read("BALLOTIX.LOG").find("League totals unreadable: "), std::string::npos);
}

// A vote in a league booth goes to the booth file as in any booth, and the results that follow
// count it once among the network's.
TEST_F(LeagueResultsTest, VoteThenResultsCountTheNewVoteOnce) {
    ctx.term.AnsiEnabled = false;
    WriteLeague();
    h.dir.WriteLines("SEASONS.DAT",
                     {"ALICE MARSH", "2", "BOB STONE", "1", "CAROL VANE", "2", "DAVE ORR", "3",
                      "EVE LUND", "2", "FRANK HILL", "4", "GRACE POOLE", "1"});
    h.script.TypeRemote("1\r3\rC  \r");
    MandatoryMarks noMarks{};
    VoteCommand(ctx, VotePass::kCommand, noMarks);
    const std::string sent = TakeSent();
    test::SampleBooth voted;
    voted.total = 8;
    voted.choices[2].votes = 2;
    EXPECT_EQ(h.dir.Read("SEASONS.VTE"), test::CrlfText(voted.Lines()));
    EXPECT_NE(sent.find("This Question has been answered 20 time(s).\r\n"
                        "testNet league: 3 boards\r\n"),
              std::string::npos)
        << Visible(sent);
    EXPECT_NE(sent.find("Autumn" + Blanks(36) + "2" + Blanks(8) + "10%\r\n"), std::string::npos);
}

}  // namespace
}  // namespace ballotix
