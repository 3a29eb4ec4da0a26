// Changes to several files: all or nothing on a write failure, completed by the next lock
// holder after a kill at any point past the journal, left-over temporary files removed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "base/directory_lock.h"
#include "base/file_commit.h"
#include "base/halt.h"
#include "base/text_file.h"
#include "tests/harness/session_harness.h"
#include "tests/shim/file_faults.h"

namespace ballotix {
namespace {

using test::FileFaults;
using test::RenameKill;
using test::ScratchDir;

// Writing the temporary file of `name` fails as on a full disk.
FileFaults DiskFullAt(const char* name) {
    FileFaults faults;
    faults.failTempSyncOf = name;
    faults.tempSyncError = ENOSPC;
    return faults;
}

// Killed (SIGKILL) once the rename onto `name` is done.
FileFaults KilledAfterRenameTo(const char* name) {
    FileFaults faults;
    faults.killAtRenameTo = name;
    faults.kill = RenameKill::kAfter;
    return faults;
}

// The directory's entries, dot files included, in byte order.
std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class FileCommitTest : public ::testing::Test {
  public:
    ScratchDir dir;
    void SetUp() override {
        dir.WriteRaw("A.VTE", "old a");
        dir.WriteRaw("A.DAT", "old b");
    }
    void TearDown() override { test::ClearFileFaults(); }
    std::vector<TextOutFile> NewFiles() const {
        return {TextOutFile{"A.VTE", "new a"}, TextOutFile{"A.DAT", "new b"}};
    }
};

TEST_F(FileCommitTest, CommitPutsEveryFileInPlaceAndLeavesNothingElse) {
    EXPECT_EQ(TryCommitTextFiles("", NewFiles()), 0);
    EXPECT_EQ(dir.Read("A.VTE"), "new a");
    EXPECT_EQ(dir.Read("A.DAT"), "new b");
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"A.DAT", "A.VTE"}));
}

struct WriteFailureCase {
    const char* name;
    const char* failingFile;
};
void PrintTo(const WriteFailureCase& c, std::ostream* os) {
    *os << c.name;
}

class CommitWriteFailureTest : public FileCommitTest,
                               public ::testing::WithParamInterface<WriteFailureCase> {};

TEST_P(CommitWriteFailureTest, LeavesEveryFileAsItWas) {
    test::SetFileFaults(DiskFullAt(GetParam().failingFile));
    EXPECT_EQ(TryCommitTextFiles("", NewFiles()), 101);  // a full disk, as DOS says it
    EXPECT_EQ(dir.Read("A.VTE"), "old a");
    EXPECT_EQ(dir.Read("A.DAT"), "old b");
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"A.DAT", "A.VTE"}));
}

INSTANTIATE_TEST_SUITE_P(Files, CommitWriteFailureTest,
                         ::testing::Values(WriteFailureCase{"First", "A.VTE"},
                                           WriteFailureCase{"Second", "A.DAT"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct KillCase {
    const char* name;
    const char* renamedTo;  // killed once this name is in place
};
void PrintTo(const KillCase& c, std::ostream* os) {
    *os << c.name;
}

class CommitKilledTest : public FileCommitTest, public ::testing::WithParamInterface<KillCase> {};

// A child process commits and is killed (SIGKILL) at the point; the next lock holder finds
// the journal and completes the change.
TEST_P(CommitKilledTest, NextLockHolderCompletesTheChange) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        test::SetFileFaults(KilledAfterRenameTo(GetParam().renamedTo));
        DirectoryLock lock("", "");
        TryCommitTextFiles("", NewFiles());
        _exit(0);  // not reached when the stop works
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    // Killed with the change decided: the journal and (some) temporary files are there.
    EXPECT_TRUE(dir.Exists(std::string(kCommitJournalName)));
    EXPECT_GT(Entries(dir.path()).size(), 4u);

    { DirectoryLock lock("", ""); }
    EXPECT_EQ(dir.Read("A.VTE"), "new a");
    EXPECT_EQ(dir.Read("A.DAT"), "new b");
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"A.DAT", "A.VTE", "BALLOTIX.LCK"}));
}

INSTANTIATE_TEST_SUITE_P(Points, CommitKilledTest,
                         ::testing::Values(KillCase{"AfterJournal", "BALLOTIX.JNL"},
                                           KillCase{"AfterFirstRename", "A.VTE"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DirectorySyncCase {
    const char* name;
    int error;     // what fsync of a directory answers
    int expected;  // what the commit returns
};
void PrintTo(const DirectorySyncCase& c, std::ostream* os) {
    *os << c.name;
}

class CommitDirectorySyncTest : public FileCommitTest,
                                public ::testing::WithParamInterface<DirectorySyncCase> {};

// A change that cannot be made durable is the failure, with its reason, and changes nothing;
// a file system that has no directory sync at all takes changes as it always did.
TEST_P(CommitDirectorySyncTest, ChangeIsMadeOnlyWhenItCanBeMadeDurable) {
    FileFaults faults;
    faults.directorySyncError = GetParam().error;
    test::SetFileFaults(faults);
    errno = 0;
    EXPECT_EQ(TryCommitTextFiles("", NewFiles()), GetParam().expected);
    const bool made = GetParam().expected == 0;
    if (!made) {
        EXPECT_EQ(errno, GetParam().error);
    }
    EXPECT_EQ(dir.Read("A.VTE"), made ? "new a" : "old a");
    EXPECT_EQ(dir.Read("A.DAT"), made ? "new b" : "old b");
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"A.DAT", "A.VTE"}));
}

INSTANTIATE_TEST_SUITE_P(Answers, CommitDirectorySyncTest,
                         ::testing::Values(DirectorySyncCase{"InputOutputError", EIO, 101},
                                           DirectorySyncCase{"NoSpace", ENOSPC, 101},
                                           DirectorySyncCase{"NotSupported", EINVAL, 0},
                                           DirectorySyncCase{"NotSupportedOther", ENOTSUP, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A single rewrite is in place once renamed, whole; that it may not survive a power loss is
// still what the caller hears.
TEST_F(FileCommitTest, SingleRewriteReportsADirectoryThatCannotBeSynced) {
    FileFaults faults;
    faults.directorySyncError = EIO;
    test::SetFileFaults(faults);
    errno = 0;
    EXPECT_EQ(TryCommitTextFile(TextOutFile{"A.VTE", "new a"}), 101);
    EXPECT_EQ(errno, EIO);
}

// A lock that cannot be taken (a file system without locks) is the run-time error of that
// failure, named by the lock file and the system's reason, before anything is read or written.
TEST_F(FileCommitTest, LockThatCannotBeTakenIsTheRunErrorOfTheFailure) {
    FileFaults faults;
    faults.lockError = ENOLCK;
    test::SetFileFaults(faults);
    try {
        DirectoryLock lock("", "");
        ADD_FAILURE() << "the lock went on without the lock";
    } catch (const RunError& e) {
        EXPECT_EQ(e.number, 101);
        EXPECT_EQ(e.path, dir.path() + "/BALLOTIX.LCK");
        EXPECT_EQ(e.osError, ENOLCK);
    }
}

// A lock file another node's user made (here root's, mode 0644) is locked all the same by a
// node that may not write it: flock needs no write access. Run as another user in a child.
TEST_F(FileCommitTest, LockFileAnotherUserMadeIsStillLocked) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    dir.WriteRaw("BALLOTIX.LCK", "");
    ASSERT_EQ(chmod("BALLOTIX.LCK", 0644), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(10);
        if (open("BALLOTIX.LCK", O_RDWR) >= 0) _exit(11);  // the case is not what it should be
        DirectoryLock lock("", "");
        const int other = open("BALLOTIX.LCK", O_RDONLY);
        if (other < 0) _exit(12);
        _exit(flock(other, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK ? 0 : 13);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "13: the lock went on without the lock";
}

TEST_F(FileCommitTest, ErasuresFollowThePutsAndAFileAlreadyGoneCountsAsErased) {
    EXPECT_EQ(TryCommitTextFiles("", {TextOutFile{"A.VTE", "new a"}}, {"a.dat", "GONE.DOC"}), 0);
    EXPECT_EQ(dir.Read("A.VTE"), "new a");
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"A.VTE"}));
}

// What cannot be erased (here a directory, which is never erased) stays and holds up nothing:
// the change is complete and the next one goes ahead.
TEST_F(FileCommitTest, AnErasureThatCannotBeDoneLeavesTheChangeComplete) {
    std::filesystem::create_directory(dir.path() + "/A.DOC");
    EXPECT_EQ(TryCommitTextFiles("", {TextOutFile{"A.VTE", "new a"}}, {"A.DOC", "A.DAT"}), 0);
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"A.DOC", "A.VTE"}));
    EXPECT_EQ(TryCommitTextFiles("", {TextOutFile{"A.VTE", "newer a"}}), 0);
    EXPECT_EQ(dir.Read("A.VTE"), "newer a");
}

// A booth file linked in from another board: deleting the booth here removes the link, and a
// new booth of the same name later is a file of its own, never a rewrite of the other board's.
TEST_F(FileCommitTest, ErasingALinkRemovesTheLinkAndKeepsItsTarget) {
    std::filesystem::create_directory(dir.path() + "/SHARED");
    dir.WriteRaw("SHARED/B.VTE", "other board");
    ASSERT_EQ(symlink("SHARED/B.VTE", "B.VTE"), 0);
    EXPECT_EQ(TryCommitTextFiles("", {TextOutFile{"A.VTE", "new a"}}, {"B.VTE"}), 0);
    EXPECT_FALSE(std::filesystem::is_symlink(dir.path() + "/B.VTE"));
    EXPECT_FALSE(dir.Exists("B.VTE"));
    EXPECT_EQ(TryCommitTextFiles("", {TextOutFile{"B.VTE", "new booth"}}), 0);
    EXPECT_FALSE(std::filesystem::is_symlink(dir.path() + "/B.VTE"));
    EXPECT_EQ(dir.Read("B.VTE"), "new booth");
    EXPECT_EQ(dir.Read("SHARED/B.VTE"), "other board");
}

TEST_F(FileCommitTest, WriteFailureErasesNothing) {
    test::SetFileFaults(DiskFullAt("A.VTE"));
    EXPECT_EQ(TryCommitTextFiles("", {TextOutFile{"A.VTE", "new a"}}, {"A.DAT"}), 101);
    EXPECT_EQ(dir.Read("A.VTE"), "old a");
    EXPECT_EQ(dir.Read("A.DAT"), "old b");
}

// A deletion killed after the list was rewritten: the next lock holder erases the files too.
TEST_F(FileCommitTest, KilledErasureIsCompletedByTheNextLockHolder) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        test::SetFileFaults(KilledAfterRenameTo("A.VTE"));
        DirectoryLock lock("", "");
        TryCommitTextFiles("", {TextOutFile{"A.VTE", "new a"}}, {"A.DAT"});
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_EQ(dir.Read("A.DAT"), "old b");

    { DirectoryLock lock("", ""); }
    EXPECT_EQ(dir.Read("A.VTE"), "new a");
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"A.VTE", "BALLOTIX.LCK"}));
}

// A journal's erasures are followed only for regular files in the data directory or the
// door's working directory; the rest of the journal is still completed.
TEST_F(FileCommitTest, JournalErasesOnlyFilesOfTheDoorsOwnDirectories) {
    const std::string here = dir.path();
    std::filesystem::create_directory(here + "/OTHER");
    std::filesystem::create_directory(here + "/B.DOC");
    dir.WriteRaw("OTHER/X.DOC", "elsewhere");
    dir.WriteRaw(".A.VTE.bxjt-abcdef", "new a");
    dir.WriteRaw("BALLOTIX.JNL", "BALLOTIX COMMIT 1\n4\n" + here + "/.A.VTE.bxjt-abcdef\n" + here +
                                     "/A.VTE\n-\n" + here + "/OTHER/X.DOC\n-\n" + here +
                                     "/B.DOC\n-\n" + here + "/A.DAT\nEND\n");
    { DirectoryLock lock("", ""); }
    EXPECT_EQ(dir.Read("A.VTE"), "new a");
    EXPECT_FALSE(dir.Exists("A.DAT"));
    EXPECT_EQ(dir.Read("OTHER/X.DOC"), "elsewhere");
    EXPECT_TRUE(std::filesystem::is_directory(here + "/B.DOC"));
    EXPECT_FALSE(dir.Exists("BALLOTIX.JNL"));
}

TEST_F(FileCommitTest, LockHolderRemovesOnlyCommitTemporaryFilesOfItsDirectory) {
    std::filesystem::create_directory(dir.path() + "/OTHER");
    const std::vector<std::string> kept = {".A.VTE.keep12", ".hidden",          "A.DAT", "A.VTE",
                                           "BALLOTIX.LCK",  "NOTE.bxjt-abcdef", "OTHER"};
    for (const char* name : {".A.VTE.bxjt-Ab12Cd", ".A.DAT.bxjt-zzzzzz", ".hidden", ".A.VTE.keep12",
                             "NOTE.bxjt-abcdef", "OTHER/.X.bxjt-qqqqqq"}) {
        dir.WriteRaw(name, "voter names");
    }
    { DirectoryLock lock("", ""); }
    EXPECT_EQ(Entries(dir.path()), kept);
    EXPECT_TRUE(dir.Exists("OTHER/.X.bxjt-qqqqqq"));
}

// A journal edited by hand, or naming files that are not its own temporary files beside
// their targets, is never followed: nothing is renamed, the journal goes.
TEST_F(FileCommitTest, JournalOfStrangeEntriesIsNotFollowed) {
    const std::string here = dir.path();
    dir.WriteRaw("B.TXT", "bystander");
    const std::string journals[] = {
        "BALLOTIX COMMIT 1\n1\n" + here + "/B.TXT\n" + here + "/A.VTE\nEND\n",
        "BALLOTIX COMMIT 1\n1\n" + here + "/.A.VTE.bxjt-abcdef\n" + here + "/A.VTE\n",
        "BALLOTIX COMMIT 1\n2\n" + here + "/.A.VTE.bxjt-abcdef\n" + here + "/A.VTE\nEND\n",
        "garbage",
    };
    for (const std::string& journal : journals) {
        dir.WriteRaw("BALLOTIX.JNL", journal);
        dir.WriteRaw(".A.VTE.bxjt-abcdef", "planted");
        { DirectoryLock lock("", ""); }
        EXPECT_EQ(dir.Read("A.VTE"), "old a") << journal;
        EXPECT_EQ(dir.Read("B.TXT"), "bystander") << journal;
        EXPECT_FALSE(dir.Exists("BALLOTIX.JNL")) << journal;
        EXPECT_FALSE(dir.Exists(".A.VTE.bxjt-abcdef")) << journal;
    }
}

TEST_F(FileCommitTest, JournalThatCouldNotBeCompletedStopsTheNextChange) {
    const std::string here = dir.path();
    // The rename's target is a directory that is not empty: the journal cannot be completed.
    std::filesystem::create_directory(here + "/C.VTE");
    dir.WriteRaw("C.VTE/inside", "");
    dir.WriteRaw(".C.VTE.bxjt-abcdef", "new c");
    dir.WriteRaw("BALLOTIX.JNL", "BALLOTIX COMMIT 1\n1\n" + here + "/.C.VTE.bxjt-abcdef\n" + here +
                                     "/C.VTE\nEND\n");
    { DirectoryLock lock("", ""); }
    EXPECT_TRUE(dir.Exists("BALLOTIX.JNL"));
    EXPECT_TRUE(dir.Exists(".C.VTE.bxjt-abcdef"));
    EXPECT_EQ(TryCommitTextFiles("", NewFiles()), 5);
    EXPECT_EQ(dir.Read("A.VTE"), "old a");
}

// A FIFO in the journal's place would block the lock holder for good in open().
TEST_F(FileCommitTest, JournalThatIsAFifoNeitherBlocksNorIsFollowed) {
    ASSERT_EQ(mkfifo("BALLOTIX.JNL", 0666), 0);
    dir.WriteRaw(".A.VTE.bxjt-abcdef", "new a");
    const pid_t child = fork();
    if (child == 0) {
        alarm(20);  // a lock holder that blocks ends here, and the test fails
        { DirectoryLock lock("", ""); }
        _exit(TryCommitTextFiles("", NewFiles()));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the lock holder blocked";
    EXPECT_EQ(WEXITSTATUS(status), 5);
    // Whatever the journal may name stays until it is mended.
    EXPECT_TRUE(dir.Exists(".A.VTE.bxjt-abcdef"));
    EXPECT_EQ(dir.Read("A.VTE"), "old a");
}

}  // namespace
}  // namespace ballotix
