// The readers of a change that a kill cut short: the results and the vote prompt (booth and
// voter file), the booth list (the configuration and the booth files it lists). A door is
// killed at each rename of a change; whoever reads next sees the state before the change or
// after it, never a mix, and nothing of the change is left half done behind it.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <csignal>
#include <string>
#include <vector>

#include "base/directory_lock.h"
#include "base/file_commit.h"
#include "base/text_file.h"
#include "door/records/booth_file.h"
#include "door/records/config_file.h"
#include "door/records/voter_file.h"
#include "door/session/config_loading.h"
#include "door/session/door_context.h"
#include "door/voting/booth_list.h"
#include "door/voting/booth_loader.h"
#include "door/voting/cast_vote.h"
#include "term/channel.h"
#include "tests/harness/door_test_util.h"
#include "tests/harness/session_harness.h"
#include "tests/shim/file_faults.h"

namespace ballotix {
namespace {

using test::FileFaults;
using test::RenameKill;
using test::SessionHarness;

const std::vector<std::string> kSampleVoters = {
    "ALICE MARSH", "2",        "BOB STONE", "1",          "CAROL VANE", "2",           "DAVE ORR",
    "3",           "EVE LUND", "2",         "FRANK HILL", "4",          "GRACE POOLE", "1"};

// A change of this door's kind in a child process, killed at the rename named.
template <typename Change>
void KilledAt(const char* renamedTo, RenameKill when, const Change& change) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        test::SetFileFaults(FileFaults{renamedTo, when, "", 0, 0, 0});
        change();
        _exit(0);  // not reached when the kill works
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
}

struct KillPoint {
    const char* name;
    const char* renamedTo;
    RenameKill when;
    bool decided;  // the journal was in place: the change counts
};
void PrintTo(const KillPoint& p, std::ostream* os) {
    *os << p.name;
}

// The vote's change: the booth file, then the voter file.
const KillPoint kVoteKills[] = {
    {"BeforeTheJournal", "BALLOTIX.JNL", RenameKill::kBefore, false},
    {"AfterTheJournal", "BALLOTIX.JNL", RenameKill::kAfter, true},
    {"AfterTheBoothFile", "SEASONS.VTE", RenameKill::kAfter, true},
    {"AfterTheVoterFile", "SEASONS.DAT", RenameKill::kAfter, true},
};

struct ReaderCase {
    const char* name;
    BoothReader reader;
};

struct VoteReaderCase {
    KillPoint kill;
    ReaderCase reader;
};
void PrintTo(const VoteReaderCase& c, std::ostream* os) {
    *os << c.kill.name << c.reader.name;
}

std::vector<VoteReaderCase> VoteReaderCases() {
    std::vector<VoteReaderCase> cases;
    for (const KillPoint& kill : kVoteKills) {
        for (const ReaderCase reader : {ReaderCase{"Results", BoothReader::kResults},
                                        ReaderCase{"VotePrompt", BoothReader::kVoteFlow},
                                        ReaderCase{"Editor", BoothReader::kEditor}}) {
            cases.push_back({kill, reader});
        }
    }
    return cases;
}

class VoteCutShortTest : public ::testing::TestWithParam<VoteReaderCase> {
  public:
    SessionHarness h;
    DoorContext& ctx = h.ctx;

    void SetUp() override {
        test::WriteSampleConfig(h.dir, {{"SEASONS", "Seasons"}});
        LoadConfig(ctx);
        h.dir.WriteLines("SEASONS.VTE", test::SampleBooth{}.Lines());
        h.dir.WriteLines("SEASONS.DAT", kSampleVoters);
        ctx.caller.accessLevel = 10;
    }
    void TearDown() override { test::ClearFileFaults(); }
};

TEST_P(VoteCutShortTest, ReaderSeesTheBoothAndItsVotersAsOneChangeLeftThem) {
    const VoteReaderCase& c = GetParam();
    KilledAt(c.kill.renamedTo, c.kill.when, [&] {
        ctx.caller.name = "Tom Jones";
        RecordVote(ctx, 1, VoteRequest{3, VoteFor::kListedChoice, ""});
    });

    ctx.caller.name = "Ann Other";
    ASSERT_EQ(OpenBoothFiles(ctx, 1, c.reader.reader), BoothOpening::kOpened);
    const int16_t expected = c.kill.decided ? 8 : 7;
    EXPECT_EQ(ctx.voting.booth.TotalVotes, expected);
    EXPECT_EQ(ctx.voting.voters.count, expected);
    for (int choice = 1; choice <= ctx.voting.booth.ChoiceCount; ++choice) {
        int entries = 0;
        for (int i = 1; i <= ctx.voting.voters.count; ++i) {
            entries += ctx.voting.voters.entries[i].ChoiceNumber == choice;
        }
        EXPECT_EQ(entries, ctx.voting.booth.Choices[choice].Votes) << choice;
    }
    // The reader finished the change: nothing of it is left for anyone else to see half done.
    EXPECT_FALSE(h.dir.Exists(std::string(kCommitJournalName)));
}

INSTANTIATE_TEST_SUITE_P(Kills, VoteCutShortTest, ::testing::ValuesIn(VoteReaderCases()),
                         [](const ::testing::TestParamInfo<VoteReaderCase>& info) {
                             return std::string(info.param.kill.name) + info.param.reader.name;
                         });

// Creating a booth: the configuration that lists it, then its booth file.
class BoothCreatedCutShortTest : public ::testing::TestWithParam<KillPoint> {
  public:
    SessionHarness h;
    DoorContext& ctx = h.ctx;

    void SetUp() override {
        ctx.caller.accessLevel = 10;
        ASSERT_TRUE(OpenChannel(ctx.term, 1));
        test::WriteSampleConfig(h.dir, {{"SEASONS", "Seasons"}});
        h.dir.WriteLines("SEASONS.VTE", test::SampleBooth{}.Lines());
        LoadConfig(ctx);
    }
    void TearDown() override { test::ClearFileFaults(); }
};

TEST_P(BoothCreatedCutShortTest, ListShowsOnlyBoothsWhoseFileIsInPlace) {
    const std::string listed = h.dir.Read("BALLOTIX.CFG") + "PETS\r\nPets\r\n";
    std::string withPets = listed;
    withPets.replace(withPets.find("\r\n1\r\nSEASONS"), 13, "\r\n2\r\nSEASONS");
    KilledAt(GetParam().renamedTo, GetParam().when, [&] {
        DirectoryLock lock("", "BALLOTIX.CFG");
        CommitTextFiles("", {TextOutFile{"BALLOTIX.CFG", withPets},
                             TextOutFile{"PETS.VTE", h.dir.Read("SEASONS.VTE")}});
    });

    ListBooths(ctx);
    EXPECT_EQ(ctx.config.boothCount, GetParam().decided ? 2 : 1);
    for (int i = 1; i <= ctx.config.boothCount; ++i) {
        EXPECT_TRUE(FileExists(BoothFilePath(ctx.config, static_cast<int16_t>(i)))) << i;
    }
    EXPECT_FALSE(h.dir.Exists(std::string(kCommitJournalName)));
}

INSTANTIATE_TEST_SUITE_P(
    Kills, BoothCreatedCutShortTest,
    ::testing::Values(KillPoint{"BeforeTheJournal", "BALLOTIX.JNL", RenameKill::kBefore, false},
                      KillPoint{"AfterTheJournal", "BALLOTIX.JNL", RenameKill::kAfter, true},
                      KillPoint{"AfterTheConfiguration", "BALLOTIX.CFG", RenameKill::kAfter, true}),
    [](const ::testing::TestParamInfo<KillPoint>& info) { return std::string(info.param.name); });

// While a reader reads, no change lands (a change waits for the shared lock to go), and
// other readers read at the same time.
TEST(ReadLockTest, KeepsChangesOutAndLetsReadersIn) {
    test::ScratchDir dir;
    dir.WriteRaw("BALLOTIX.LCK", "");
    DirectoryLock reading("", "", LockUse::kRead);
    const int other = open("BALLOTIX.LCK", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(flock(other, LOCK_SH | LOCK_NB), 0);
    close(other);
}

}  // namespace
}  // namespace ballotix
