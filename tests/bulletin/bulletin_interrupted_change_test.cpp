// The bulletin maker after a door was killed in the middle of creating a booth: the list and
// the booth files are read as one change left them, so no booth is listed whose file is still
// a temporary file, and the change is finished for every reader after it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "base/directory_lock.h"
#include "base/file_commit.h"
#include "base/text_file.h"
#include "bulletin/bulletin_maker.h"
#include "tests/harness/session_harness.h"
#include "tests/shim/file_faults.h"

namespace ballotix {
namespace {

using test::FileFaults;
using test::RenameKill;

struct KillPoint {
    const char* name;
    const char* renamedTo;
    RenameKill when;
    bool decided;  // the journal was in place: the booth is created after all
};
void PrintTo(const KillPoint& p, std::ostream* os) {
    *os << p.name;
}

class BulletinAfterKillTest : public ::testing::TestWithParam<KillPoint> {
  public:
    test::ScratchDir dir;
    void TearDown() override { test::ClearFileFaults(); }
};

TEST_P(BulletinAfterKillTest, BulletinShowsTheListAsOneChangeLeftIt) {
    const std::string booth =
        "Seasons\r\nME\r\n1-02-94\r\nno\r\nno\r\n1\r\n0\r\nWhich?\r\n1\r\n"
        "1\r\nSummer\r\n";
    const std::string config =
        "2\r\n1\r\n100\r\n\r\n\r\nBoard\r\nSYSOP\r\n0\r\n1\r\n"
        "SEASONS\r\nSeasons\r\n";
    dir.WriteRaw("BALLOTIX.CFG", config);
    dir.WriteRaw("SEASONS.VTE", booth);
    std::string withPets = config + "PETS\r\nPets\r\n";
    withPets.replace(withPets.find("\r\n1\r\nSEASONS"), 13, "\r\n2\r\nSEASONS");

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        test::SetFileFaults(FileFaults{GetParam().renamedTo, GetParam().when, "", 0, 0, 0});
        DirectoryLock lock("", "BALLOTIX.CFG");
        CommitTextFiles("",
                        {TextOutFile{"BALLOTIX.CFG", withPets}, TextOutFile{"PETS.VTE", booth}});
        _exit(0);  // not reached when the kill works
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    BulletinContext ctx;
    EXPECT_EQ(RunBulletinMaker(ctx, {"BALLOTIX.CFG", "B.TXT", "B.ANS"}), 0);
    EXPECT_EQ(ctx.console.find("does not exist"), std::string::npos) << ctx.console;
    const std::string ascii = dir.Read("B.TXT");
    EXPECT_NE(ascii.find("Booth 1 Created by ME"), std::string::npos) << ascii;
    EXPECT_EQ(ascii.find("Booth 2 Created by ME") != std::string::npos, GetParam().decided)
        << ascii;
    EXPECT_FALSE(dir.Exists(std::string(kCommitJournalName)));
}

INSTANTIATE_TEST_SUITE_P(
    Kills, BulletinAfterKillTest,
    ::testing::Values(KillPoint{"BeforeTheJournal", "BALLOTIX.JNL", RenameKill::kBefore, false},
                      KillPoint{"AfterTheJournal", "BALLOTIX.JNL", RenameKill::kAfter, true},
                      KillPoint{"AfterTheConfiguration", "BALLOTIX.CFG", RenameKill::kAfter, true}),
    [](const ::testing::TestParamInfo<KillPoint>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ballotix
