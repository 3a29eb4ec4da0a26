#pragma once
// A board in a league for the door's and the bulletins' tests: BALLOTIX.INI with the league's
// sections, and BXNET.DAT as bxnet writes it, holding the kept tallies of other boards for
// booth SEASONS.
#include <gtest/gtest.h>
#include <sodium.h>

#include <string>
#include <string_view>
#include <vector>

#include "league/league_records.h"
#include "league/league_state.h"
#include "league/league_text.h"

namespace ballotix::test {

inline constexpr std::string_view kLeagueBoard = "21:1/100";
inline constexpr std::string_view kLeagueIni =
    "[league]\nname = testNet\naddress = 21:1/100\n[inbound]\ndir = in\n";

inline const std::string& LeagueBoothId() {
    static const std::string id = MakeBoothId("21:1/101", "SEASONS", "3-05-94");
    return id;
}

inline std::string LeagueSecretKey() {
    static const std::string key = [] {
        EXPECT_TRUE(LeagueCryptoReady());
        unsigned char pk[crypto_sign_PUBLICKEYBYTES];
        unsigned char sk[crypto_sign_SECRETKEYBYTES];
        crypto_sign_keypair(pk, sk);
        return std::string(reinterpret_cast<char*>(sk), sizeof sk);
    }();
    return key;
}

struct BoardTally {
    std::string board;
    std::string bbsName;
    std::vector<TallyCount> counts;
};

// The state of board kLeagueBoard where booth file SEASONS is the league booth LeagueBoothId,
// with the tallies given kept.
inline std::string LeagueStateFileText(const std::vector<BoardTally>& tallies) {
    LeagueState state;
    state.leagueName = "testNet";
    state.address = std::string(kLeagueBoard);
    state.localBooths[LeagueBoothId()] = "SEASONS";
    for (const BoardTally& t : tallies) {
        LeagueRecord r;
        r.kind = RecordKind::kTally;
        r.boothId = LeagueBoothId();
        r.board = t.board;
        r.generation = 3;
        r.bbsName = t.bbsName;
        r.counts = t.counts;
        for (const TallyCount& c : r.counts) r.totalVotes += c.votes;
        SignRecord(r, state.leagueName, LeagueSecretKey());
        EXPECT_TRUE(MergeRecord(state, r));
    }
    return LeagueStateText(state);
}

// Two other boards, and this board's own tally as last sent, which the totals must not add
// to the booth file's counts a second time. With the sample booth's 7 votes (2 Spring, 3
// Summer, 1 Autumn, 1 Winter): Spring 6, Summer 7 (matched without case and end blanks),
// Autumn 1, Winter 3, Monsoon 2 from board C alone, 19 votes on 3 boards.
inline const std::vector<BoardTally> kLeagueTallies = {
    {"21:1/101", "Board B", {{"Spring", 4}, {"Summer", 1}, {"Autumn", 0}, {"Winter", 2}}},
    {"21:1/102", "Board C", {{"summer ", 3}, {"Monsoon", 2}}},
    {std::string(kLeagueBoard), "Test Board", {{"Spring", 1}, {"Summer", 1}}},
};

}  // namespace ballotix::test
