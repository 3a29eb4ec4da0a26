// The merge rule and the state that holds what it kept.
#include <gtest/gtest.h>
#include <sodium.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "league/league_records.h"
#include "league/league_state.h"
#include "league/league_text.h"
#include "league/league_totals.h"

namespace ballotix {
namespace {

const std::string kBooth = "21:1/100/SEASONS/1-05-94";

std::string SecretKey() {
    EXPECT_TRUE(LeagueCryptoReady());
    static const std::string sk = [] {
        unsigned char pk[crypto_sign_PUBLICKEYBYTES];
        unsigned char key[crypto_sign_SECRETKEYBYTES];
        crypto_sign_keypair(pk, key);
        return std::string(reinterpret_cast<char*>(key), sizeof key);
    }();
    return sk;
}

LeagueRecord Tally(const std::string& booth, const std::string& board, int64_t generation,
                   std::vector<TallyCount> counts) {
    LeagueRecord r;
    r.kind = RecordKind::kTally;
    r.boothId = booth;
    r.board = board;
    r.generation = generation;
    r.bbsName = "Board " + board;
    r.counts = std::move(counts);
    for (const TallyCount& c : r.counts) r.totalVotes += c.votes;
    SignRecord(r, "testNet", SecretKey());
    return r;
}

LeagueState EmptyState() {
    LeagueState s;
    s.leagueName = "testNet";
    s.address = "21:1/100";
    return s;
}

TEST(MergeRuleTest, HighestGenerationKeptWhateverTheOrder) {
    const LeagueRecord older = Tally(kBooth, "21:1/101", 1, {{"Spring", 5}});
    const LeagueRecord newer = Tally(kBooth, "21:1/101", 2, {{"Spring", 3}});
    for (const bool newerFirst : {false, true}) {
        LeagueState s = EmptyState();
        const LeagueRecord& first = newerFirst ? newer : older;
        const LeagueRecord& second = newerFirst ? older : newer;
        EXPECT_TRUE(MergeRecord(s, first));
        EXPECT_EQ(MergeRecord(s, second), !newerFirst);
        EXPECT_FALSE(MergeRecord(s, newer));  // a duplicate changes nothing
        const auto& kept = s.tallies.at({kBooth, "21:1/101"}).record;
        EXPECT_EQ(kept.generation, 2);
        EXPECT_EQ(kept.counts[0].votes, 3);
    }
}

TEST(MergeRuleTest, AnyOrderAndDuplicatesGiveTheSameState) {
    std::mt19937 random(31);
    std::vector<LeagueRecord> records;
    for (int board = 1; board <= 4; ++board) {
        for (const std::string& booth : {kBooth, std::string("21:1/102/OTHER/2-01-95")}) {
            for (int generation = 1; generation <= 5; ++generation) {
                records.push_back(Tally(booth, "21:1/10" + std::to_string(board), generation,
                                        {{"Yes", static_cast<int32_t>(random() % 50)},
                                         {"No", static_cast<int32_t>(random() % 50)}}));
            }
        }
    }
    std::string expected;
    for (int round = 0; round < 40; ++round) {
        std::vector<LeagueRecord> delivered = records;
        // Some twice, some of the old ones not at all: the newest of each always arrives.
        for (int i = 0; i < 10; ++i) delivered.push_back(records[random() % records.size()]);
        std::shuffle(delivered.begin(), delivered.end(), random);
        LeagueState s = EmptyState();
        for (const LeagueRecord& r : delivered) {
            if (r.generation < 5 && random() % 4 == 0) continue;
            MergeRecord(s, r);
        }
        std::string kept;
        for (const auto& [key, k] : s.tallies) kept += k.record.line + "\n";
        if (round == 0) expected = kept;
        EXPECT_EQ(kept, expected) << "round " << round;
    }
    EXPECT_EQ(std::count(expected.begin(), expected.end(), '\n'), 8);
}

TEST(NetworkTotalsTest, OwnCountsOnceOthersByTextAndExtraChoicesJoin) {
    LeagueState s = EmptyState();
    // This board's own tally as others hold it: stale, never counted over the booth file.
    MergeRecord(s, Tally(kBooth, "21:1/100", 3, {{"Spring", 100}}));
    MergeRecord(s, Tally(kBooth, "21:1/101", 2, {{" SPRING ", 4}, {"summer", 1}}));
    MergeRecord(s, Tally(kBooth, "21:1/102", 1, {{"Spring", 1}, {"Monsoon", 6}}));
    MergeRecord(s, Tally("21:1/100/OTHER/1-01-95", "21:1/101", 1, {{"Spring", 50}}));
    BoothRecord own;
    own.ChoiceCount = 2;
    own.Choices[1] = {2, "Spring"};
    own.Choices[2] = {3, "Summer"};
    own.TotalVotes = 5;
    const LeagueTotals t = NetworkTotals(s, kBooth, own, "Home\x1b BBS");
    ASSERT_EQ(t.choices.size(), 3u);
    EXPECT_EQ(t.choices[0].text, "Spring");
    EXPECT_EQ(t.choices[0].votes, 2 + 4 + 1);
    EXPECT_EQ(t.choices[0].ownChoice, 1);
    EXPECT_EQ(t.choices[1].votes, 3 + 1);
    EXPECT_EQ(t.choices[2].text, "Monsoon");
    EXPECT_EQ(t.choices[2].votes, 6);
    EXPECT_EQ(t.choices[2].ownChoice, 0);
    EXPECT_EQ(t.totalVotes, 5 + 5 + 7);
    EXPECT_EQ(t.boardsCounted, 3);
    ASSERT_EQ(t.boards.size(), 3u);
    EXPECT_EQ(t.boards[0].address, "21:1/100");
    EXPECT_EQ(t.boards[0].bbsName, "Home BBS");
    EXPECT_EQ(t.boards[2].address, "21:1/102");
    EXPECT_EQ(t.boards[2].totalVotes, 7);
    EXPECT_EQ(LeagueTotalsLine(t), "testNet league: 3 boards");
}

TEST(SeenPacketsTest, OutOfOrderSequencesAllCountAsSeen) {
    LeagueState s = EmptyState();
    for (int64_t n : {3, 1, 5, 2}) MarkSeen(s, "21:1/101", n, "t");
    for (int64_t n : {1, 2, 3, 5}) EXPECT_TRUE(WasSeen(s, "21:1/101", n)) << n;
    EXPECT_FALSE(WasSeen(s, "21:1/101", 4));
    EXPECT_FALSE(WasSeen(s, "21:1/102", 1));
    EXPECT_EQ(s.seen["21:1/101"].watermark, 3);
    MarkSeen(s, "21:1/101", 4, "t");
    EXPECT_EQ(s.seen["21:1/101"].watermark, 5);
    EXPECT_TRUE(s.seen["21:1/101"].above.empty());
}

LeagueState SampleState() {
    LeagueState s = EmptyState();
    s.nextSequence = 12;
    s.keys["21:1/101"] = std::string(32, 'k');
    s.localBooths[kBooth] = "SEASONS";
    s.sent["21:1/101"] = 2;
    MarkSeen(s, "21:1/101", 1, "2027-01-04 07:00:00");
    MarkSeen(s, "21:1/101", 4, "2027-01-04 08:00:00");
    MergeRecord(s, Tally(kBooth, "21:1/101", 2, {{"Spring", 4}}));
    MergeRecord(s, Tally("21:1/100/OTHER/1-01-95", "21:1/101", 1, {{"Yes", 1}}));
    return s;
}

TEST(LeagueStateTest, TextReadsBackTheSame) {
    const LeagueState s = SampleState();
    const std::string text = LeagueStateText(s);
    LeagueState back;
    std::string why;
    ASSERT_TRUE(ParseLeagueState(text, back, why)) << why;
    EXPECT_EQ(LeagueStateText(back), text);
    EXPECT_EQ(back.nextSequence, 12);
    EXPECT_EQ(back.seen["21:1/101"].above, std::set<int64_t>{4});
    // One booth's results read that booth's records alone.
    LeagueState one;
    ASSERT_TRUE(ParseLeagueState(text, one, why, &kBooth)) << why;
    EXPECT_EQ(one.tallies.size(), 1u);
    EXPECT_EQ(one.localBooths.at(kBooth), "SEASONS");
}

struct DamagedState {
    const char* name;
    std::function<std::string(std::string)> damage;
    const char* why;
};

class DamagedStateTest : public testing::TestWithParam<DamagedState> {};

TEST_P(DamagedStateTest, IsAClearErrorNamingTheLine) {
    const std::string text = GetParam().damage(LeagueStateText(SampleState()));
    LeagueState s = SampleState();
    const std::string before = LeagueStateText(s);
    std::string why;
    EXPECT_FALSE(ParseLeagueState(text, s, why));
    EXPECT_NE(why.find(GetParam().why), std::string::npos) << why;
    EXPECT_EQ(LeagueStateText(s), before);  // what was held stays
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedStateTest,
    testing::Values(
        DamagedState{"Empty", [](std::string) { return std::string(); }, "empty"},
        DamagedState{"CutShort", [](std::string t) { return t.substr(0, t.size() / 2); }, "line"},
        DamagedState{"NoEnd", [](std::string t) { return t.substr(0, t.rfind("END")); }, "no END"},
        DamagedState{"OtherFile", [](std::string t) { return "GARBAGE\r\n" + t; }, "line 1"},
        DamagedState{"BadStamp",
                     [](std::string t) { return t.replace(t.find("\nR\t") + 3, 1, "x"); }, "stamp"},
        DamagedState{"BadRecord",
                     [](std::string t) { return t.replace(t.find("TALLY\t") + 6, 3, "zz:"); },
                     "booth id"},
        DamagedState{"UnknownLine",
                     [](std::string t) { return t.insert(t.find("\nR\t") + 1, "WHAT\t1\r\n"); },
                     "unknown"},
        DamagedState{"SettingAfterTheRecords",
                     [](std::string t) { return t.insert(t.find("END"), "SEQUENCE\t3\r\n"); },
                     "after the records"},
        DamagedState{"TextAfterEnd", [](std::string t) { return t + "R\t1\tx\r\n"; }, "after END"},
        DamagedState{"Binary",
                     [](std::string t) {
                         // Built anew rather than written in place: g++ -O3 takes the in-place
                         // writes for writes past a short string's buffer.
                         std::string damaged;
                         for (size_t i = 0; i < t.size(); ++i) {
                             damaged.push_back(i >= 20 && (i - 20) % 7 == 0 ? '\0' : t[i]);
                         }
                         return damaged;
                     },
                     "line"}),
    [](const testing::TestParamInfo<DamagedState>& info) { return info.param.name; });

}  // namespace
}  // namespace ballotix
