// Ten boards without a mailer: packets delivered in random order, some twice, some late, some
// held back and sent again much later. Once nothing is left to send, every board shows the
// same totals for every league booth, equal to the sum of the boards' own votes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "league/league_text.h"
#include "tests/harness/session_harness.h"
#include "tests/league/league_test_util.h"

namespace ballotix {
namespace {

using test::LeagueBoard;

constexpr int kBoards = 10;
constexpr int kVotingRounds = 8;
constexpr int kMaxRounds = 80;

std::string AddressOf(int i) {
    return "21:1/" + std::to_string(100 + i);
}

// A ring with chords: every board reaches every other, most only through others.
std::vector<std::string> LinksOf(int i) {
    std::vector<int> peers{(i + 1) % kBoards, (i + kBoards - 1) % kBoards};
    if (i % 5 == 0) peers.push_back((i + 5) % kBoards);
    std::vector<std::string> links;
    for (int p : peers) links.push_back(AddressOf(p));
    return links;
}

struct Parcel {
    int to = 0;
    std::string name;
    std::string bytes;
    int dueRound = 0;
};

class ConvergenceTest : public testing::TestWithParam<unsigned> {};

TEST_P(ConvergenceTest, EveryBoardEndsWithTheSameTotalsEqualToTheSum) {
    std::mt19937 random(GetParam());
    test::ScratchDir dir;
    FakeClock clock{LocalDateTime{2027, 1, 4, 7, 0, 0, 0}};
    std::vector<LeagueBoard> boards;
    for (int i = 0; i < kBoards; ++i) {
        std::vector<test::TestBooth> booths;
        if (i == 0) {
            booths.push_back({"POLL",
                              "Poll",
                              "1-04-27",
                              "Best season?",
                              {{"Spring", 1}, {"Summer", 0}, {"Autumn", 2}}});
        }
        if (i == 3) {
            booths.push_back(
                {"FOOD", "Food", "1-03-27", "Best food?", {{"Pizza", 4}, {"Soup", 1}}, false});
        }
        boards.push_back(test::MakeLeagueBoard(dir.path() + "/b" + std::to_string(i), AddressOf(i),
                                               LinksOf(i), booths, true));
    }
    ASSERT_EQ(test::RunBxnet(boards[0], clock, {"share", "1"}).code, 0);
    ASSERT_EQ(test::RunBxnet(boards[3], clock, {"share", "1"}).code, 0);

    std::vector<Parcel> pool;
    int quietRounds = 0;
    int round = 0;
    int duplicates = 0, delayed = 0, heldBack = 0;
    bool choiceAdded = false;  // by a caller of board 7, once it has joined the poll
    for (; round < kMaxRounds && quietRounds < 2; ++round) {
        if (round < kVotingRounds) {
            for (int v = 0; v < 4; ++v) {
                const LeagueBoard& b = boards[random() % kBoards];
                const std::string booth = random() % 2 == 0 ? "POLL" : "FOOD";
                if (test::BoothNumberOf(b, booth) == 0) continue;
                const BoothRecord record = test::ReadBooth(b, booth);
                test::CastVote(b, booth, 1 + static_cast<int>(random() % record.ChoiceCount));
            }
            if (!choiceAdded && test::BoothNumberOf(boards[7], "POLL") != 0) {
                choiceAdded = true;
                BoothRecord poll = test::ReadBooth(boards[7], "POLL");
                poll.Choices[++poll.ChoiceCount] = {2, "Monsoon"};
                poll.TotalVotes += 2;
                test::WriteBooth(boards[7], "POLL", poll);
            }
        }
        std::vector<int> order(kBoards);
        for (int i = 0; i < kBoards; ++i) order[i] = i;
        std::shuffle(order.begin(), order.end(), random);
        int produced = 0;
        for (int i : order) {
            const test::BxnetResult run = test::RunBxnet(boards[i], clock);
            ASSERT_EQ(run.code, 0) << run.err;
            for (const std::string& link : boards[i].links) {
                const int to = std::stoi(link.substr(5)) - 100;
                const std::string box = boards[i].Filebox(link);
                for (const std::string& name : test::FilesIn(box)) {
                    ASSERT_NE(name[0], '.') << "a temporary file was left in " << box;
                    Parcel p{to, name, test::FileText(box + "/" + name), round + 1};
                    std::filesystem::remove(box + "/" + name);
                    ++produced;
                    const unsigned fate = random() % 100;
                    if (fate < 15) {
                        p.dueRound += 1 + static_cast<int>(random() % 4);
                        ++delayed;
                    } else if (fate < 27) {
                        Parcel again = p;
                        again.name = "dup" + std::to_string(duplicates++) + "-" + p.name;
                        again.dueRound += static_cast<int>(random() % 4);
                        pool.push_back(again);
                    } else if (fate < 35) {
                        p.dueRound += 5 + static_cast<int>(random() % 4);  // lost, sent again
                        ++heldBack;
                    }
                    pool.push_back(p);
                }
            }
        }
        std::shuffle(pool.begin(), pool.end(), random);
        std::vector<Parcel> later;
        for (Parcel& p : pool) {
            if (p.dueRound > round + 1) {
                later.push_back(std::move(p));
                continue;
            }
            test::WriteFileText(boards[p.to].Inbound() + "/" + p.name, p.bytes);
        }
        pool = std::move(later);
        const bool quiet = round >= kVotingRounds && produced == 0 && pool.empty();
        quietRounds = quiet ? quietRounds + 1 : 0;
    }
    ASSERT_LT(round, kMaxRounds) << "the league never settled";
    ASSERT_TRUE(choiceAdded);
    EXPECT_GT(duplicates + delayed + heldBack, 0);

    for (const std::string booth : {"POLL", "FOOD"}) {
        std::map<std::string, int64_t> sum;
        int64_t total = 0;
        for (const LeagueBoard& b : boards) {
            ASSERT_NE(test::BoothNumberOf(b, booth), 0) << b.address << " did not join " << booth;
            const BoothRecord own = test::ReadBooth(b, booth);
            for (int k = 1; k <= own.ChoiceCount; ++k) {
                sum[ChoiceKey(own.Choices[k].Text)] += own.Choices[k].Votes;
            }
            total += own.TotalVotes;
        }
        for (const LeagueBoard& b : boards) {
            const LeagueTotals t = test::TotalsOf(b, test::BoothNumberOf(b, booth));
            ASSERT_EQ(t.found, LeagueTotalsFound::kTotals) << t.problem;
            std::map<std::string, int64_t> shown;
            for (const LeagueChoiceTotal& c : t.choices) shown[ChoiceKey(c.text)] += c.votes;
            EXPECT_EQ(shown, sum) << b.address << " " << booth;
            EXPECT_EQ(t.totalVotes, total) << b.address << " " << booth;
            EXPECT_EQ(t.boardsCounted, kBoards) << b.address << " " << booth;
        }
    }
    // The choice added on one board joined the booth at its origin, and so on every board.
    for (const LeagueBoard& b : boards) {
        const BoothRecord poll = test::ReadBooth(b, "POLL");
        EXPECT_EQ(ChoiceKey(poll.Choices[poll.ChoiceCount].Text), "monsoon") << b.address;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ConvergenceTest, testing::Range(1u, 13u),
                         [](const testing::TestParamInfo<unsigned>& info) {
                             return "Seed" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace ballotix
