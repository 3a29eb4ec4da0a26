// A vote changes the booth and the voter file together: a write failure leaves both as they
// were and ends the door with its report; a door killed in the middle of the change has it
// completed by the next door to take the lock.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/directory_lock.h"
#include "base/file_commit.h"
#include "base/text_file.h"
#include "door/records/booth_file.h"
#include "door/records/voter_file.h"
#include "door/session/config_loading.h"
#include "door/session/door_context.h"
#include "door/startup.h"
#include "door/voting/cast_vote.h"
#include "door/voting/vote.h"
#include "tests/harness/door_test_util.h"
#include "tests/harness/session_harness.h"
#include "tests/shim/file_faults.h"

namespace ballotix {
namespace {

using test::SessionHarness;
using Booth = test::SampleBooth;

// The booth file and the voter file agree: one entry per counted vote, and each choice's
// count is the number of entries for it.
void ExpectOneEntryPerCountedVote(const BoothRecord& booth, const VoterList& list) {
    EXPECT_EQ(list.count, booth.TotalVotes);
    for (int choice = 1; choice <= booth.ChoiceCount; ++choice) {
        int entries = 0;
        for (int i = 1; i <= list.count; ++i) entries += list.entries[i].ChoiceNumber == choice;
        EXPECT_EQ(entries, booth.Choices[choice].Votes) << choice;
    }
}

const std::vector<std::string> kSampleVoters = {
    "ALICE MARSH", "2",        "BOB STONE", "1",          "CAROL VANE", "2",           "DAVE ORR",
    "3",           "EVE LUND", "2",         "FRANK HILL", "4",          "GRACE POOLE", "1"};

bool HoldsCommitTemporaryFile(const std::string& dir) {
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (e.path().filename().string().find(".bxjt-") != std::string::npos) return true;
    }
    return false;
}

class VoteCommitTest : public ::testing::Test {
  public:
    SessionHarness h;
    DoorContext& ctx = h.ctx;

    void SetUp() override {
        test::WriteSampleConfig(h.dir, {{"SEASONS", "Seasons"}});
        LoadConfig(ctx);
        h.dir.WriteLines("SEASONS.VTE", Booth{}.Lines());
        h.dir.WriteLines("SEASONS.DAT", kSampleVoters);
        ctx.caller.name = "Tom Jones";
        ctx.caller.accessLevel = 10;
    }
    void TearDown() override { test::ClearFileFaults(); }
};

TEST_F(VoteCommitTest, WriteFailureOnTheVoterFileLeavesBothFilesAndReportsTheError) {
    const std::string booth = h.dir.Read("SEASONS.VTE");
    const std::string voters = h.dir.Read("SEASONS.DAT");
    h.ConnectCaller("Tom Jones", 10);
    InstallSessionHooks(ctx);
    // The voter file's temporary file cannot be made durable: the disk is full.
    test::SetFileFaults(test::FileFaults{"", test::RenameKill::kNone, "SEASONS.DAT", ENOSPC, 0, 0});
    h.script.TypeRemote("1\r3\r");
    MandatoryMarks noMarks{};
    EXPECT_EQ(h.Call([&] { VoteCommand(ctx, VotePass::kCommand, noMarks); }), 101);

    EXPECT_EQ(h.dir.Read("SEASONS.VTE"), booth);
    EXPECT_EQ(h.dir.Read("SEASONS.DAT"), voters);
    EXPECT_FALSE(h.dir.Exists("BALLOTIX.JNL"));
    EXPECT_FALSE(HoldsCommitTemporaryFile(h.dir.path()));
    const std::string log = h.dir.Read("BALLOTIX.LOG");
    EXPECT_EQ(log.find("User voted"), std::string::npos) << log;
    EXPECT_NE(log.find("! Fatal Error Occurred"), std::string::npos) << log;
    // 101 has no text of its own: the system's says what happened, and where.
    EXPECT_NE(log.find("! The error was identified as: No space left on device\r\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("! " + h.dir.path() + ": No space left on device\r\n"), std::string::npos)
        << log;
    const std::string screen = h.ScreenText();
    EXPECT_NE(screen.find("Uh-Oh! A Fatal Error Has Occurred!"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Runtime error 101 at Ballotix."), std::string::npos) << screen;
}

struct UnsafeChangeCase {
    const char* name;
    test::FileFaults faults;
    const char* detail;  // after the data directory's path in the report
};
void PrintTo(const UnsafeChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class VoteUnsafeTest : public VoteCommitTest,
                       public ::testing::WithParamInterface<UnsafeChangeCase> {};

// A vote that cannot be locked or made durable ends the door with the report of that failure
// and its reason, and neither file changes.
TEST_P(VoteUnsafeTest, EndsWithTheFailureAndChangesNothing) {
    const std::string booth = h.dir.Read("SEASONS.VTE");
    const std::string voters = h.dir.Read("SEASONS.DAT");
    h.ConnectCaller("Tom Jones", 10);
    InstallSessionHooks(ctx);
    test::SetFileFaults(GetParam().faults);
    h.script.TypeRemote("1\r3\r");
    MandatoryMarks noMarks{};
    EXPECT_EQ(h.Call([&] { VoteCommand(ctx, VotePass::kCommand, noMarks); }), 101);
    test::ClearFileFaults();

    EXPECT_EQ(h.dir.Read("SEASONS.VTE"), booth);
    EXPECT_EQ(h.dir.Read("SEASONS.DAT"), voters);
    EXPECT_FALSE(h.dir.Exists("BALLOTIX.JNL"));
    EXPECT_FALSE(HoldsCommitTemporaryFile(h.dir.path()));
    const std::string log = h.dir.Read("BALLOTIX.LOG");
    EXPECT_EQ(log.find("User voted"), std::string::npos) << log;
    EXPECT_NE(log.find("! " + h.dir.path() + GetParam().detail + "\r\n"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Failures, VoteUnsafeTest,
    ::testing::Values(UnsafeChangeCase{"LockRefused",
                                       test::FileFaults{"", test::RenameKill::kNone, "", 0, 0,
                                                        ENOLCK},
                                       "/BALLOTIX.LCK: No locks available"},
                      UnsafeChangeCase{"DirectoryNotSynced",
                                       test::FileFaults{"", test::RenameKill::kNone, "", 0, EIO, 0},
                                       ": Input/output error"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedChangeCase {
    const char* name;
    void (*spoil)(const test::ScratchDir& dir);  // what stands in the vote's way
    int exitCode;
    const char* detail;  // after the data directory's path in the report
};
void PrintTo(const RefusedChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class VoteRefusedTest : public VoteCommitTest,
                        public ::testing::WithParamInterface<RefusedChangeCase> {};

// A vote refused by one file is reported by that file's name and the true reason.
TEST_P(VoteRefusedTest, ReportNamesTheFileAndTheTrueReason) {
    GetParam().spoil(h.dir);
    const std::string voters = h.dir.Read("SEASONS.DAT");
    h.ConnectCaller("Tom Jones", 10);
    InstallSessionHooks(ctx);
    h.script.TypeRemote("1\r3\r");
    MandatoryMarks noMarks{};
    EXPECT_EQ(h.Call([&] { VoteCommand(ctx, VotePass::kCommand, noMarks); }), GetParam().exitCode);
    EXPECT_EQ(h.dir.Read("SEASONS.DAT"), voters);
    const std::string log = h.dir.Read("BALLOTIX.LOG");
    EXPECT_NE(log.find("! " + h.dir.path() + GetParam().detail + "\r\n"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Files, VoteRefusedTest,
    ::testing::Values(
        RefusedChangeCase{"ReadOnlyBoothFile",
                          [](const test::ScratchDir& dir) {
                              ASSERT_EQ(chmod((dir.path() + "/SEASONS.VTE").c_str(), 0444), 0);
                          },
                          5, "/SEASONS.VTE: Permission denied"},
        RefusedChangeCase{"JournalThatIsAFifo",
                          [](const test::ScratchDir& dir) {
                              ASSERT_EQ(mkfifo((dir.path() + "/BALLOTIX.JNL").c_str(), 0644), 0);
                          },
                          5, "/BALLOTIX.JNL: not a regular file"},
        RefusedChangeCase{"JournalThatIsADirectory",
                          [](const test::ScratchDir& dir) {
                              ASSERT_EQ(mkdir((dir.path() + "/BALLOTIX.JNL").c_str(), 0755), 0);
                          },
                          5, "/BALLOTIX.JNL: Is a directory"}),
    [](const auto& info) { return std::string(info.param.name); });

struct KillCase {
    const char* name;
    const char* renamedTo;  // killed once this name is in place
};
void PrintTo(const KillCase& c, std::ostream* os) {
    *os << c.name;
}

class VoteKilledTest : public VoteCommitTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(VoteKilledTest, NextDoorCompletesTheVoteBeforeItsOwn) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        test::SetFileFaults(
            test::FileFaults{GetParam().renamedTo, test::RenameKill::kAfter, "", 0, 0, 0});
        RecordVote(ctx, 1, VoteRequest{3, VoteFor::kListedChoice, ""});
        _exit(0);  // not reached when the stop works
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    // The same caller again: the killed door's vote counts, so this is a second vote.
    EXPECT_EQ(RecordVote(ctx, 1, VoteRequest{1, VoteFor::kListedChoice, ""}),
              VoteOutcome::kVotedTwice);
    ctx.caller.name = "Ann Other";
    EXPECT_EQ(RecordVote(ctx, 1, VoteRequest{1, VoteFor::kListedChoice, ""}), VoteOutcome::kVoted);

    Booth expected;
    expected.total = 9;
    expected.choices[0].votes = 3;  // Ann
    expected.choices[2].votes = 2;  // Tom
    EXPECT_EQ(h.dir.Read("SEASONS.VTE"), test::CrlfText(expected.Lines()));
    std::vector<std::string> voters = kSampleVoters;
    for (const char* line : {"TOM JONES", "3", "ANN OTHER", "1"}) voters.push_back(line);
    EXPECT_EQ(h.dir.Read("SEASONS.DAT"), test::CrlfText(voters));

    TextInFile in;
    ASSERT_EQ(OpenTextIn(in, "SEASONS.VTE"), 0);
    BoothRecord booth;
    LoadBooth(in, booth);
    ASSERT_EQ(OpenTextIn(in, "SEASONS.DAT"), 0);
    VoterList list;
    CallerVote vote;
    LoadVoterFile(in, "", list, vote);
    ExpectOneEntryPerCountedVote(booth, list);
    EXPECT_FALSE(h.dir.Exists("BALLOTIX.JNL"));
    EXPECT_FALSE(HoldsCommitTemporaryFile(h.dir.path()));
}

INSTANTIATE_TEST_SUITE_P(Points, VoteKilledTest,
                         ::testing::Values(KillCase{"AfterJournal", "BALLOTIX.JNL"},
                                           KillCase{"AfterBoothFile", "SEASONS.VTE"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Doors killed at random moments while voting: whatever each had done, the next lock holder
// leaves booth and voter file in agreement, and no temporary file behind. Some doors are left
// to finish, so there are votes to check however the kills fall.
TEST_F(VoteCommitTest, RandomKillsNeverSplitAVote) {
    constexpr int kRounds = 25;
    constexpr int kVotesPerDoor = 12;
    constexpr int kFinishEvery = 5;  // every fifth door votes to the end, unkilled
    std::mt19937 random(8);          // fixed: the same moments are aimed at on every run
    int confirmed = 0;               // votes whose door said it had made them
    int killed = 0;                  // doors killed: each may have made one more, unconfirmed
    for (int round = 0; round < kRounds; ++round) {
        int progress[2];
        ASSERT_EQ(pipe(progress), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(progress[0]);
            for (int i = 0; i < kVotesPerDoor; ++i) {
                ctx.caller.name = "DOOR " + std::to_string(round) + " VOTER " + std::to_string(i);
                RecordVote(
                    ctx, 1,
                    VoteRequest{static_cast<int16_t>(1 + i % 4), VoteFor::kListedChoice, ""});
                if (write(progress[1], "v", 1) != 1) _exit(1);
            }
            _exit(0);
        }
        close(progress[1]);
        const bool finishes = round % kFinishEvery == 0;
        // Some votes first, however slowly the child runs, then a kill somewhere in the next.
        const int votesFirst = std::uniform_int_distribution<int>(0, kVotesPerDoor - 2)(random);
        const useconds_t pause = std::uniform_int_distribution<useconds_t>(0, 1500)(random);
        char byte;
        if (!finishes) {
            for (int i = 0; i < votesFirst; ++i) ASSERT_EQ(read(progress[0], &byte, 1), 1);
            confirmed += votesFirst;
            usleep(pause);
            kill(child, SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // What the door confirmed before it ended is still in the pipe.
        ssize_t n;
        while ((n = read(progress[0], &byte, 1)) == 1) ++confirmed;
        ASSERT_EQ(n, 0);
        close(progress[0]);
        if (finishes) {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        } else if (WIFSIGNALED(status)) {
            ++killed;
        }
    }
    ASSERT_GE(confirmed, (kRounds + kFinishEvery - 1) / kFinishEvery * kVotesPerDoor);

    { DirectoryLock lock("", ""); }
    TextInFile in;
    ASSERT_EQ(OpenTextIn(in, "SEASONS.VTE"), 0);
    BoothRecord booth;
    LoadBooth(in, booth);
    ASSERT_EQ(OpenTextIn(in, "SEASONS.DAT"), 0);
    VoterList list;
    CallerVote vote;
    ASSERT_TRUE(LoadVoterFile(in, "", list, vote));
    // Every confirmed vote counts; a killed door's vote in flight counts whole or not at all.
    const int before = static_cast<int>(kSampleVoters.size() / 2);
    EXPECT_GE(booth.TotalVotes, before + confirmed);
    EXPECT_LE(booth.TotalVotes, before + confirmed + killed);
    ExpectOneEntryPerCountedVote(booth, list);
    EXPECT_FALSE(h.dir.Exists("BALLOTIX.JNL"));
    EXPECT_FALSE(HoldsCommitTemporaryFile(h.dir.path()));
}

}  // namespace
}  // namespace ballotix
