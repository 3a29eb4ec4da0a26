// share, unshare and join: what they may do and what they write.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/harness/session_harness.h"
#include "tests/league/league_test_util.h"

namespace ballotix {
namespace {

using test::LeagueBoard;

const test::TestBooth kSeasons{
    "SEASONS", "Seasons", "1-04-27", "Which season?", {{"Spring", 2}, {"Summer", 1}}};

struct Pair {
    test::ScratchDir dir;
    FakeClock clock{LocalDateTime{2027, 1, 4, 7, 0, 0, 0}};
    LeagueBoard a, b;
    explicit Pair(std::vector<test::TestBooth> bBooths = {}) {
        a = test::MakeLeagueBoard(dir.path() + "/a", "21:1/100", {"21:1/101"}, {kSeasons}, false);
        b = test::MakeLeagueBoard(dir.path() + "/b", "21:1/101", {"21:1/100"}, bBooths, false);
    }
    void Round() {
        EXPECT_EQ(test::RunBxnet(a, clock).code, 0);
        test::DeliverAll(a, b);
        EXPECT_EQ(test::RunBxnet(b, clock).code, 0);
        test::DeliverAll(b, a);
        EXPECT_EQ(test::RunBxnet(a, clock).code, 0);
        test::DeliverAll(a, b);
        EXPECT_EQ(test::RunBxnet(b, clock).code, 0);
    }
};

TEST(ShareTest, OnceOnlyAndOnlyBoothsThatExist) {
    Pair p;
    EXPECT_EQ(test::RunBxnet(p.a, p.clock, {"share", "1"}).code, 0);
    const test::BxnetResult again = test::RunBxnet(p.a, p.clock, {"share", "1"});
    EXPECT_EQ(again.code, 1);
    EXPECT_NE(again.err.find("a league booth already"), std::string::npos) << again.err;
    const test::BxnetResult none = test::RunBxnet(p.a, p.clock, {"share", "2"});
    EXPECT_EQ(none.code, 1);
    EXPECT_NE(none.err.find("no booth 2"), std::string::npos) << none.err;
}

TEST(JoinTest, ByIdUnderTheConfigurationsLimit) {
    Pair p;
    ASSERT_EQ(test::RunBxnet(p.a, p.clock, {"share", "1"}).code, 0);
    p.Round();
    EXPECT_EQ(test::BoothNumberOf(p.b, "SEASONS"), 0);  // autojoin is off
    const test::BxnetResult unknown = test::RunBxnet(p.b, p.clock, {"join", "21:1/100/X/1"});
    EXPECT_EQ(unknown.code, 1);
    EXPECT_NE(unknown.err.find("no league booth 21:1/100/X/1"), std::string::npos);

    const std::string id = "21:1/100/SEASONS/1-04-27";
    const test::BxnetResult joined = test::RunBxnet(p.b, p.clock, {"join", id});
    ASSERT_EQ(joined.code, 0) << joined.err;
    const int n = test::BoothNumberOf(p.b, "SEASONS");
    ASSERT_EQ(n, 1);
    const BoothRecord booth = test::ReadBooth(p.b, "SEASONS");
    EXPECT_EQ(booth.Question, "Which season?");
    EXPECT_EQ(booth.ChoiceCount, 2);
    EXPECT_EQ(booth.TotalVotes, 0);
    EXPECT_TRUE(std::filesystem::exists(p.b.Data() + "SEASONS.DAT"));
    const test::BxnetResult twice = test::RunBxnet(p.b, p.clock, {"join", id});
    EXPECT_EQ(twice.code, 1);
    EXPECT_NE(twice.err.find("joined already"), std::string::npos);
    const LeagueTotals t = test::TotalsOf(p.b, n);
    EXPECT_EQ(t.found, LeagueTotalsFound::kTotals);
    EXPECT_EQ(t.totalVotes, 3);
}

TEST(JoinTest, AFullConfigurationTakesNoMore) {
    std::vector<test::TestBooth> hundred;
    for (int i = 1; i <= kMaxBooths; ++i) {
        std::string name = "B";  // appended, not "B" + ...: g++ 12 at -O3 warns (-Wrestrict)
        name += std::to_string(i);
        hundred.push_back({name, "Booth", "1-01-27", "Q?", {{"Yes", 0}}});
    }
    Pair p(hundred);
    ASSERT_EQ(test::RunBxnet(p.a, p.clock, {"share", "1"}).code, 0);
    p.Round();
    const std::string config = test::FileText(p.b.Config());
    const test::BxnetResult full =
        test::RunBxnet(p.b, p.clock, {"join", "21:1/100/SEASONS/1-04-27"});
    EXPECT_EQ(full.code, 1);
    EXPECT_NE(full.err.find("holds 100 booths already"), std::string::npos) << full.err;
    EXPECT_EQ(test::FileText(p.b.Config()), config);
    EXPECT_FALSE(std::filesystem::exists(p.b.Data() + "SEASONS.VTE"));
}

TEST(JoinTest, ANameTakenHereGetsANumber) {
    Pair p({{"SEASONS", "Mine", "2-02-27", "Local?", {{"Yes", 7}}}});
    ASSERT_EQ(test::RunBxnet(p.a, p.clock, {"share", "1"}).code, 0);
    p.Round();
    ASSERT_EQ(test::RunBxnet(p.b, p.clock, {"join", "21:1/100/SEASONS/1-04-27"}).code, 0);
    EXPECT_EQ(test::BoothNumberOf(p.b, "SEASONS1"), 2);
    EXPECT_EQ(test::ReadBooth(p.b, "SEASONS").TotalVotes, 7);  // the local booth untouched
    EXPECT_EQ(test::TotalsOf(p.b, 1).found, LeagueTotalsFound::kNotLeague);
    EXPECT_EQ(test::TotalsOf(p.b, 2).found, LeagueTotalsFound::kTotals);
}

TEST(UnshareTest, OnlyTheOriginAndEveryBoardKeepsTheLastTotals) {
    Pair p;
    ASSERT_EQ(test::RunBxnet(p.a, p.clock, {"share", "1"}).code, 0);
    p.Round();
    ASSERT_EQ(test::RunBxnet(p.b, p.clock, {"join", "21:1/100/SEASONS/1-04-27"}).code, 0);
    test::CastVote(p.b, "SEASONS", 2);
    test::CastVote(p.b, "SEASONS", 2);
    p.Round();
    ASSERT_EQ(test::TotalsOf(p.a, 1).totalVotes, 5);
    const test::BxnetResult notOrigin = test::RunBxnet(p.b, p.clock, {"unshare", "1"});
    EXPECT_EQ(notOrigin.code, 1);
    EXPECT_NE(notOrigin.err.find("only it may retire"), std::string::npos) << notOrigin.err;

    ASSERT_EQ(test::RunBxnet(p.a, p.clock, {"unshare", "1"}).code, 0);
    p.Round();
    for (const LeagueBoard* board : {&p.a, &p.b}) {
        EXPECT_EQ(test::TotalsOf(*board, 1).found, LeagueTotalsFound::kNotLeague);
        const BoothRecord booth = test::ReadBooth(*board, "SEASONS");
        EXPECT_EQ(booth.TotalVotes, 5) << board->address;
        EXPECT_EQ(booth.Choices[1].Votes, 2) << board->address;
        EXPECT_EQ(booth.Choices[2].Votes, 3) << board->address;
    }
    // No longer counting others: a vote here stays here.
    test::CastVote(p.b, "SEASONS", 1);
    p.Round();
    EXPECT_EQ(test::ReadBooth(p.a, "SEASONS").TotalVotes, 5);
    EXPECT_EQ(test::ReadBooth(p.b, "SEASONS").TotalVotes, 6);
    const test::BxnetResult reshare = test::RunBxnet(p.a, p.clock, {"share", "1"});
    EXPECT_EQ(reshare.code, 1);
    EXPECT_NE(reshare.err.find("retired"), std::string::npos) << reshare.err;
}

TEST(DefinitionTest, TextsThatArriveAreStoredLikeCallerTextInCp437) {
    Pair p;
    BoothRecord seasons = test::ReadBooth(p.a, "SEASONS");
    seasons.Question = "Caf\x82 or th\x82?";  // CP437 e-acute
    test::WriteBooth(p.a, "SEASONS", seasons);
    ASSERT_EQ(test::RunBxnet(p.a, p.clock, {"share", "1"}).code, 0);
    p.Round();
    ASSERT_EQ(test::RunBxnet(p.b, p.clock, {"join", "21:1/100/SEASONS/1-04-27"}).code, 0);
    EXPECT_EQ(test::ReadBooth(p.b, "SEASONS").Question, "Caf\x82 or th\x82?");
    // The packet carried it as UTF-8.
    seasons.Question = "New \x1b[2Jquestion";
    test::WriteBooth(p.a, "SEASONS", seasons);
    EXPECT_EQ(test::RunBxnet(p.a, p.clock).code, 0);
    bool sawUtf8 = false;
    for (const std::string& name : test::FilesIn(p.a.Filebox("21:1/101"))) {
        const std::string text = test::FileText(p.a.Filebox("21:1/101") + "/" + name);
        EXPECT_EQ(text.find('\x1b'), std::string::npos);
        sawUtf8 = sawUtf8 || text.find("New [2Jquestion") != std::string::npos;
    }
    EXPECT_TRUE(sawUtf8);
    test::DeliverAll(p.a, p.b);
    EXPECT_EQ(test::RunBxnet(p.b, p.clock).code, 0);
    EXPECT_EQ(test::ReadBooth(p.b, "SEASONS").Question, "New [2Jquestion");
}

}  // namespace
}  // namespace ballotix

namespace ballotix {
namespace {

ino_t InodeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_ino;
}

TEST(QuietRunTest, NothingNewWritesNothingAndAnyChangeIsSeen) {
    Pair p;
    ASSERT_EQ(test::RunBxnet(p.a, p.clock, {"share", "1"}).code, 0);
    p.Round();
    ASSERT_EQ(test::RunBxnet(p.b, p.clock, {"join", "21:1/100/SEASONS/1-04-27"}).code, 0);
    p.Round();
    EXPECT_EQ(test::RunBxnet(p.a, p.clock).code, 0);  // the run that finds nothing left to do
    const std::string state = p.a.Data() + "BXNET.DAT";
    const ino_t quiet = InodeOf(state);
    const test::BxnetResult run = test::RunBxnet(p.a, p.clock);
    EXPECT_EQ(run.out, "21:1/101: 0 in, 0 applied, 0 refused, 0 forwarded, 0 out\n");
    EXPECT_EQ(InodeOf(state), quiet);  // not rewritten
    // A vote, a new setting, a packet: each is work again.
    test::CastVote(p.a, "SEASONS", 2);
    EXPECT_NE(test::RunBxnet(p.a, p.clock).out.find("1 out"), std::string::npos);
    EXPECT_EQ(test::RunBxnet(p.a, p.clock).code, 0);
    test::WriteFileText(p.a.root + "/BALLOTIX.INI", test::FileText(p.a.root + "/BALLOTIX.INI") +
                                                        "[link 21:1/102]\nfilebox = " + p.a.root +
                                                        "/out-c\n");
    std::filesystem::create_directories(p.a.root + "/out-c");
    EXPECT_NE(test::RunBxnet(p.a, p.clock)
                  .out.find("21:1/102: 0 in, 0 applied, 0 refused, 0 "
                            "forwarded, 1 out"),
              std::string::npos);
    test::CastVote(p.b, "SEASONS", 1);
    EXPECT_EQ(test::RunBxnet(p.b, p.clock).code, 0);
    test::DeliverAll(p.b, p.a);
    EXPECT_NE(test::RunBxnet(p.a, p.clock).out.find("21:1/101: 1 in, 1 applied"),
              std::string::npos);
}

}  // namespace
}  // namespace ballotix
