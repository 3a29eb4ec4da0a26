// League booths in the bulletins, the page and the JSON: the network totals with the league's
// line, the league and the boards counted in the data; every other booth, and a board in no
// league, exactly as before.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bulletin/bulletin_maker.h"
#include "tests/bulletin/bulletin_test_util.h"
#include "tests/harness/door_test_util.h"
#include "tests/harness/league_fixture.h"
#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

using test::kLeagueIni;
using test::kLeagueTallies;
using test::LeagueStateFileText;

struct Outputs {
    std::string console, ascii, ansi, json, page;
};

class LeagueBulletinTest : public ::testing::Test {
  protected:
    test::ScratchDir dir;

    void SetUp() override {
        test::WriteSampleConfig(dir, {{"SEASONS", "Seasons"}, {"LOCAL", "Not shared"}});
        dir.WriteLines("SEASONS.VTE", test::SampleBooth{}.Lines());
        dir.WriteLines("LOCAL.VTE", test::SampleBooth{}.Lines());
    }
    void WriteLeague(const std::vector<test::BoardTally>& tallies = kLeagueTallies) {
        dir.WriteRaw("BALLOTIX.INI", kLeagueIni);
        dir.WriteRaw("BXNET.DAT", LeagueStateFileText(tallies));
    }
    Outputs Run() {
        BulletinContext ctx;
        ctx.consoleColors = ConsoleColors::kLeftOut;
        ctx.htmlFile = "OUT.HTM";
        ctx.jsonFile = "OUT.JSN";
        ctx.madeAt = 0;
        EXPECT_EQ(RunBulletinMaker(ctx, {"BALLOTIX.CFG", "OUT.TXT", "OUT.ANS"}), 0);
        return {ctx.console, dir.Read("OUT.TXT"), dir.Read("OUT.ANS"), dir.Read("OUT.JSN"),
                dir.Read("OUT.HTM")};
    }
};

// What a booth's part of the ASCII bulletin is, from its header line to the next booth's.
std::string BoothPart(const std::string& bulletin, int k) {
    const size_t at = bulletin.find("   Booth " + std::to_string(k) + " ");
    EXPECT_NE(at, std::string::npos) << k;
    const size_t start = bulletin.rfind("Number of Votes: ", at);
    const size_t end = bulletin.find("Number of Votes: ", at);
    return bulletin.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// "▒" filled, then "│" to 20.
std::string Bar(int filled) {
    return std::string(filled, '\xB1') + std::string(20 - filled, '\xB3');
}

TEST_F(LeagueBulletinTest, LeagueBoothShowsTheNetworkTotals) {
    WriteLeague();
    const Outputs out = Run();
    EXPECT_EQ(BoothPart(out.ascii, 1),
              "Number of Votes: 19   Booth 1 Created by SAMPLE CALLER on 3-05-94.\r\n"
              "   testNet league: 3 boards\r\n"
              "   The Question: Which season do you like best?\r\n"
              "\r\n"
              "          Booth Choice's         Votes  Percent  [0 - - - 50 - - 100]\r\n"
              "                          Spring    6    31.58%  " +
                  Bar(7) +
                  "\r\n"
                  "                          Summer    7    36.84%  " +
                  Bar(8) +
                  "\r\n"
                  "                          Autumn    1     5.26%  " +
                  Bar(2) +
                  "\r\n"
                  "                          Winter    3    15.79%  " +
                  Bar(4) +
                  "\r\n"
                  "                         Monsoon    2    10.53%  " +
                  Bar(3) + "\r\n\r\n\r\n");
    EXPECT_NE(out.ansi.find("3-05-94.\r\n   \x1b[0;36;40;1mtestNet league: 3 boards\r\n"
                            "\x1b[0;34;40;1m   The Question: "),
              std::string::npos);
    EXPECT_NE(out.json.find("      \"totalVotes\": 19,\n"), std::string::npos) << out.json;
    EXPECT_NE(out.json.find(
                  "        {\"text\": \"Monsoon\", \"votes\": 2, \"share\": 0.10526315789473684}\n"
                  "      ],\n"
                  "      \"league\": {\"name\": \"testNet\", \"boothId\": "
                  "\"21:1/101/SEASONS/3-05-94\"},\n"
                  "      \"boards\": [\n"
                  "        {\"address\": \"21:1/100\", \"bbsName\": \"Test Board\", "
                  "\"totalVotes\": 7},\n"
                  "        {\"address\": \"21:1/101\", \"bbsName\": \"Board B\", "
                  "\"totalVotes\": 7},\n"
                  "        {\"address\": \"21:1/102\", \"bbsName\": \"Board C\", "
                  "\"totalVotes\": 5}\n"
                  "      ]\n"
                  "    },\n"),
              std::string::npos)
        << out.json;
    EXPECT_NE(out.page.find("19 votes.</p>\n<p class=\"about\">testNet league: 3 boards</p>\n"),
              std::string::npos);
    EXPECT_EQ(test::Count(out.page, "league"), 1u);
    EXPECT_EQ(out.console, test::kPlainBulletinBanner + "...Done!");
}

// The booth that is not shared, a board in no league and a settings file without [league]
// write what they wrote before, byte for byte.
TEST_F(LeagueBulletinTest, OtherBoothsAndBoardsInNoLeagueAreAsBefore) {
    const Outputs before = Run();
    WriteLeague();
    const Outputs league = Run();
    EXPECT_EQ(BoothPart(league.ascii, 2), BoothPart(before.ascii, 2));
    const size_t second = before.json.find("\"number\": 2,");
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(league.json.substr(league.json.find("\"number\": 2,")), before.json.substr(second));

    dir.WriteRaw("BALLOTIX.INI", "[door]\nshell = no\n");
    const Outputs noLeague = Run();
    EXPECT_EQ(noLeague.console, before.console);
    EXPECT_EQ(noLeague.ascii, before.ascii);
    EXPECT_EQ(noLeague.ansi, before.ansi);
    EXPECT_EQ(noLeague.json, before.json);
    EXPECT_EQ(noLeague.page, before.page);
}

// The booth list is the one the bulletin read: a configuration the door would refuse (a BBS
// type it does not know) still has its league booth's totals.
TEST_F(LeagueBulletinTest, BoothListIsTheOneTheBulletinRead) {
    WriteLeague();
    std::string config = dir.Read("BALLOTIX.CFG");
    ASSERT_EQ(config.substr(0, 3), "2\r\n");
    config[0] = '9';
    dir.WriteRaw("BALLOTIX.CFG", config);
    const Outputs out = Run();
    EXPECT_NE(BoothPart(out.ascii, 1).find("Number of Votes: 19 "), std::string::npos);
    EXPECT_NE(BoothPart(out.ascii, 1).find("\r\n   testNet league: 3 boards\r\n"),
              std::string::npos);
    EXPECT_EQ(BoothPart(out.ascii, 2).find("league"), std::string::npos);
}

// Network totals need not fit the 16-bit numbers of a booth file.
TEST_F(LeagueBulletinTest, NetworkTotalsBeyondSixteenBits) {
    WriteLeague({{"21:1/101", "Board B", {{"Spring", 40000}}}});
    const Outputs out = Run();
    EXPECT_NE(out.ascii.find("Number of Votes: 40007   Booth 1 "), std::string::npos);
    EXPECT_NE(out.ascii.find("                          Spring40002    99.99%  " + Bar(20)),
              std::string::npos)
        << BoothPart(out.ascii, 1);
    EXPECT_NE(out.json.find("\"totalVotes\": 40007,"), std::string::npos);
    EXPECT_NE(out.page.find("<td class=\"num\">40002</td>"), std::string::npos);
}

// Settings or a state that cannot be used: the console says why, the booths show their own.
TEST_F(LeagueBulletinTest, UnusableLeagueShowsTheBoothsOwnAndSaysWhy) {
    const Outputs before = Run();
    struct Case {
        const char* name;
        std::string ini;
        bool damagedState;
        std::string said;
    } cases[] = {
        {"no address", "[league]\nname = testNet\n", false,
         "\nLeague totals not shown: BALLOTIX.INI: [league] needs this board's address\n"},
        {"damaged state", std::string(kLeagueIni), true, "\nLeague totals of booth 1 not shown: "},
    };
    for (const Case& c : cases) {
        dir.WriteRaw("BALLOTIX.INI", c.ini);
        std::string state = LeagueStateFileText(kLeagueTallies);
        if (c.damagedState) state.erase(state.size() / 2);
        dir.WriteRaw("BXNET.DAT", state);
        const Outputs out = Run();
        EXPECT_NE(out.console.find(c.said), std::string::npos) << c.name << ": " << out.console;
        EXPECT_EQ(out.ascii, before.ascii) << c.name;
        EXPECT_EQ(out.json, before.json) << c.name;
    }
}

}  // namespace
}  // namespace ballotix
