// A maintenance run killed (SIGKILL) at every step, and inside every commit once its journal
// is written and once its first file is renamed: afterwards the board holds what a run that
// applied a prefix of the packets holds, and the next run finishes the rest, counting nothing
// twice.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/directory_lock.h"
#include "base/file_commit.h"
#include "league/league_apply.h"
#include "league/league_records.h"
#include "tests/harness/session_harness.h"
#include "tests/league/league_test_util.h"
#include "tests/shim/file_faults.h"

namespace ballotix {
namespace {

using test::FilesIn;
using test::FileText;
using test::LeagueBoard;

using KeptGenerations = std::map<std::pair<std::string, std::string>, int64_t>;

// What B holds of the other boards' tallies: the totals it shows follow from it.
KeptGenerations OthersKept(const LeagueState& s) {
    KeptGenerations kept;
    for (const auto& [key, k] : s.tallies) {
        if (key.second != s.address) kept[key] = k.record.generation;
    }
    return kept;
}

LeagueState StateOf(const LeagueBoard& board) {
    DirectoryLock lock(board.Data(), board.Config());  // finishes a commit a kill cut short
    LeagueState s;
    std::string why;
    EXPECT_TRUE(ParseLeagueState(FileText(board.Data() + "BXNET.DAT"), s, why)) << why;
    return s;
}

enum class KillAt { kStep, kAfterJournal, kAfterFirstRename };

// Runs B's maintenance in a child killed at the n-th step (or in the n-th commit). True when
// the child was killed, false when the run got through without reaching that point.
bool RunKilled(const LeagueBoard& b, KillAt where, int n) {
    const pid_t child = fork();
    if (child == 0) {
        FakeClock clock{LocalDateTime{2027, 1, 4, 8, 0, 0, 0}};
        int steps = 0;
        int commits = 0;
        test::RunBxnet(b, clock, {}, [&](std::string_view step) {
            if (where == KillAt::kStep && ++steps == n) raise(SIGKILL);
            if (where != KillAt::kStep && step == "commit" && ++commits == n) {
                // The journal is renamed into place first, then the files one by one.
                test::FileFaults faults;
                faults.killAfterRenames = where == KillAt::kAfterJournal ? 1 : 2;
                test::SetFileFaults(faults);
            }
        });
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST(KillTest, EveryKillLeavesAPrefixAndTheNextRunFinishes) {
    test::ScratchDir dir;
    FakeClock clock{LocalDateTime{2027, 1, 4, 7, 0, 0, 0}};
    const std::string d = "21:1/103";
    LeagueBoard a = test::MakeLeagueBoard(
        dir.path() + "/a", "21:1/100", {"21:1/101"},
        {{"SEASONS", "Seasons", "1-04-27", "Which season?", {{"Spring", 2}, {"Summer", 1}}}},
        false);
    LeagueBoard c = test::MakeLeagueBoard(
        dir.path() + "/c", "21:1/102", {"21:1/101"},
        {{"FOOD", "Food", "1-03-27", "Best food?", {{"Pizza", 4}, {"Soup", 1}}}}, false);
    LeagueBoard b =
        test::MakeLeagueBoard(dir.path() + "/b", "21:1/101", {"21:1/100", "21:1/102", d}, {}, true);
    ASSERT_EQ(test::RunBxnet(a, clock, {"share", "1"}).code, 0);
    ASSERT_EQ(test::RunBxnet(c, clock, {"share", "1"}).code, 0);
    ASSERT_EQ(test::RunBxnet(b, clock).code, 0);  // B's key and first state
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(test::RunBxnet(a, clock).code, 0);
        ASSERT_EQ(test::RunBxnet(c, clock).code, 0);
        test::DeliverAll(a, b);
        test::DeliverAll(c, b);
        test::CastVote(a, "SEASONS", 1 + round % 2);
        test::CastVote(c, "FOOD", 1);
        test::CastVote(c, "FOOD", 2);
    }
    // A packet of A's for D, which only B links: B applies it and passes it on.
    {
        const std::string last = b.Inbound() + "/" + PacketFileName(a.address, 3);
        Packet p;
        ASSERT_EQ(ParsePacket(FileText(last), p).fault, PacketFault::kNone);
        std::vector<std::string> lines;
        for (const LeagueRecord& r : p.records) lines.push_back(r.line);
        test::WriteFileText(b.Inbound() + "/" + PacketFileName(a.address, 1000),
                            WritePacket({"testNet", a.address, d, 1000, "2027-01-04 07:30:00"},
                                        lines, test::KeysOf(a).secretKey));
    }
    for (const LeagueBoard& other : {a, c}) {
        for (const std::string& name : FilesIn(other.Filebox(b.address))) {
            std::filesystem::remove(other.Filebox(b.address) + "/" + name);
        }
    }
    const std::vector<std::string> packets = FilesIn(b.Inbound());
    ASSERT_EQ(packets.size(), 7u);

    // What B holds after each prefix of the packets, in the order a run takes them.
    std::vector<KeptGenerations> prefixes;
    {
        LeagueState s = StateOf(b);
        prefixes.push_back(OthersKept(s));
        for (const std::string& name : packets) {
            Packet p;
            ASSERT_EQ(ParsePacket(FileText(b.Inbound() + "/" + name), p).fault, PacketFault::kNone);
            ASSERT_EQ(ApplyPacket(s, p, {{}, {a.address, c.address, d}}).check.fault,
                      PacketFault::kNone)
                << name;
            prefixes.push_back(OthersKept(s));
        }
    }
    ASSERT_NE(prefixes.front(), prefixes.back());

    const std::string saved = dir.path() + "/b-saved";
    std::filesystem::copy(b.root, saved, std::filesystem::copy_options::recursive);
    auto restore = [&] {
        std::filesystem::remove_all(b.root);
        std::filesystem::copy(saved, b.root, std::filesystem::copy_options::recursive);
    };

    int kills = 0;
    for (const KillAt where : {KillAt::kStep, KillAt::kAfterJournal, KillAt::kAfterFirstRename}) {
        for (int n = 1;; ++n) {
            restore();
            if (!RunKilled(b, where, n)) break;
            ++kills;
            SCOPED_TRACE("kill " + std::to_string(static_cast<int>(where)) + " at " +
                         std::to_string(n));
            const KeptGenerations held = OthersKept(StateOf(b));
            EXPECT_NE(std::find(prefixes.begin(), prefixes.end(), held), prefixes.end());
            // A prefix of the packets is gone, the rest still waits.
            const std::vector<std::string> waiting = FilesIn(b.Inbound());
            EXPECT_TRUE(std::equal(waiting.rbegin(), waiting.rend(), packets.rbegin()));

            const test::BxnetResult again = test::RunBxnet(b, clock);
            ASSERT_EQ(again.code, 0) << again.err;
            EXPECT_EQ(OthersKept(StateOf(b)), prefixes.back());
            EXPECT_TRUE(FilesIn(b.Inbound()).empty());
            // Joined once each, whatever the kill cut short.
            DoorConfig config;
            ASSERT_EQ(LoadConfigFile(b.Config(), config), ConfigProblem::kNone);
            EXPECT_EQ(config.boothCount, 2);
            for (const std::string booth : {"SEASONS", "FOOD"}) {
                const int n = test::BoothNumberOf(b, booth);
                ASSERT_NE(n, 0) << booth;
                const LeagueBoard& origin = booth == "SEASONS" ? a : c;
                EXPECT_EQ(test::TotalsOf(b, n).totalVotes,
                          test::ReadBooth(origin, booth).TotalVotes - (booth == "SEASONS" ? 1 : 2))
                    << booth;
                EXPECT_EQ(test::ReadBooth(b, booth).TotalVotes, 0) << booth;
            }
            // The packet for D was passed on, and no temporary file stayed behind.
            for (const std::string& name : FilesIn(b.Filebox(d))) EXPECT_NE(name[0], '.') << name;
            EXPECT_TRUE(
                std::filesystem::exists(b.Filebox(d) + "/" + PacketFileName(a.address, 1000)));
        }
    }
    EXPECT_GT(kills, 20);
}

}  // namespace
}  // namespace ballotix
