// The data directory's lock: exclusive between processes, never taken through a link or on a
// special file, and its holder removes the temporary files killed writers left of the files
// it guards, wherever these lie, and only those.
#include "base/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/halt.h"
#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

using test::ScratchDir;

// Whether another process could take the lock of the directory right now.
bool OtherProcessCanLock(const std::string& lockPath) {
    const pid_t child = fork();
    if (child == 0) {
        const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT, 0666);
        const bool got = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;
        _exit(got ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool IsLink(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

TEST(DirectoryLockTest, ExcludesAnotherProcess) {
    ScratchDir dir;
    ASSERT_EQ(mkdir("DATA", 0755), 0);
    const std::string lockPath = dir.path() + "/DATA/BALLOTIX.LCK";
    {
        DirectoryLock lock(dir.path() + "\\DATA\\", "");
        EXPECT_FALSE(OtherProcessCanLock(lockPath));
    }
    EXPECT_TRUE(OtherProcessCanLock(lockPath));
    {
        DirectoryLock lock(dir.path() + "/DATA", "");
        EXPECT_FALSE(OtherProcessCanLock(lockPath));
    }
    // The lock file stays: replacing it would let two processes hold "the" lock.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path() + "/DATA")) {
        names.push_back(e.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"BALLOTIX.LCK"});
}

// What stands in the lock file's place in DATA; OUTSIDE is a directory beside it.
struct LockFileCase {
    const char* name;
    void (*make)();
};
void PrintTo(const LockFileCase& c, std::ostream* os) {
    *os << c.name;
}

class LockFileRefused : public ::testing::TestWithParam<LockFileCase> {};

TEST_P(LockFileRefused, IsAccessDeniedAndCreatesNothingOutside) {
    ScratchDir dir;
    ASSERT_EQ(mkdir("DATA", 0755), 0);
    ASSERT_EQ(mkdir("OUTSIDE", 0755), 0);
    dir.WriteRaw("OUTSIDE/KEPT.LCK", "kept");
    GetParam().make();
    try {
        DirectoryLock lock("DATA\\", "");
        ADD_FAILURE() << "the lock was taken";
    } catch (const RunError& error) {
        EXPECT_EQ(error.number, 5);
    }
    EXPECT_FALSE(dir.Exists("OUTSIDE/MADE.LCK"));
    EXPECT_EQ(dir.Read("OUTSIDE/KEPT.LCK"), "kept");
}

INSTANTIATE_TEST_SUITE_P(
    SpecialFiles, LockFileRefused,
    ::testing::Values(
        LockFileCase{"LinkToAMissingFile",
                     [] { ASSERT_EQ(symlink("../OUTSIDE/MADE.LCK", "DATA/BALLOTIX.LCK"), 0); }},
        LockFileCase{"LinkToAFile",
                     [] { ASSERT_EQ(symlink("../OUTSIDE/KEPT.LCK", "DATA/BALLOTIX.LCK"), 0); }},
        LockFileCase{"Fifo", [] { ASSERT_EQ(mkfifo("DATA/BALLOTIX.LCK", 0666), 0); }},
        LockFileCase{"Directory", [] { ASSERT_EQ(mkdir("DATA/BALLOTIX.LCK", 0755), 0); }}),
    [](const ::testing::TestParamInfo<LockFileCase>& info) { return info.param.name; });

// A writer still at work holds its temporary file locked.
class HeldFile {
  public:
    explicit HeldFile(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        EXPECT_GE(fd_, 0) << path;
        EXPECT_EQ(flock(fd_, LOCK_EX | LOCK_NB), 0) << path;
    }
    ~HeldFile() { close(fd_); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

  private:
    int fd_;
};

// The data directory DATA, the configuration CFG/BALLOTIX.CFG, the working directory the
// scratch directory; SHARED/REAL.VTE is the target of DATA/LINKED.VTE.
TEST(DirectoryLockTest, HolderRemovesLeftOversOfTheFilesItGuardsAndNothingElse) {
    ScratchDir dir;
    for (const char* d : {"DATA", "CFG", "SHARED"}) ASSERT_EQ(mkdir(d, 0755), 0);
    dir.WriteRaw("CFG/BALLOTIX.CFG", "cfg");
    dir.WriteRaw("SHARED/REAL.VTE", "booth");
    ASSERT_EQ(symlink("../SHARED/REAL.VTE", "DATA/LINKED.VTE"), 0);
    const std::vector<std::string> leftOvers = {
        "DATA/.SEASONS.VTE.bxjt-abcdef",  "DATA/.seasons.dat.bxjt-Zz0123",
        "DATA/.BALLOTIX.JNL.bxjt-qwerty", "CFG/.BALLOTIX.CFG.bxjt-abc123",
        ".SEASONS.DOC.bxjt-xyz789",       "SHARED/.REAL.VTE.bxjt-aaaaaa",
    };
    const std::vector<std::string> kept = {
        "CFG/.OTHER.CFG.bxjt-abc123",     // another configuration, maybe of another data directory
        ".NOTES.TXT.bxjt-abcdef",         // no file the lock guards
        "DATA/.SEASONS.VTE.bxjt-held1",   // its writer is at work
        "SHARED/.OTHER.VTE.bxjt-bbbbbb",  // beside the target, but of another file
        "DATA/.SEASONS.VTE.AbCdEf",       // not our pattern
        "DATA/SEASONS.VTE.bxjt-abcdef",   // not hidden: not our pattern
    };
    for (const std::string& name : leftOvers) dir.WriteRaw(name, "x");
    for (const std::string& name : kept) dir.WriteRaw(name, "x");
    ASSERT_EQ(mkdir("DATA/.LIST.DAT.bxjt-dirdir", 0755), 0);
    ASSERT_EQ(symlink("../SHARED/REAL.VTE", "DATA/.LINK.VTE.bxjt-lnklnk"), 0);
    {
        HeldFile held(dir.path() + "/DATA/.SEASONS.VTE.bxjt-held1");
        DirectoryLock lock("DATA\\", "CFG\\BALLOTIX.CFG");
    }
    for (const std::string& name : leftOvers) EXPECT_FALSE(dir.Exists(name)) << name;
    for (const std::string& name : kept) EXPECT_TRUE(dir.Exists(name)) << name;
    EXPECT_TRUE(std::filesystem::is_directory("DATA/.LIST.DAT.bxjt-dirdir"));
    EXPECT_TRUE(IsLink("DATA/.LINK.VTE.bxjt-lnklnk"));
    EXPECT_TRUE(IsLink("DATA/LINKED.VTE"));
    EXPECT_EQ(dir.Read("SHARED/REAL.VTE"), "booth");
    EXPECT_EQ(dir.Read("CFG/BALLOTIX.CFG"), "cfg");
}

TEST(DirectoryLockTest, ConfigurationReachedThroughALinkIsSweptBesideItsTarget) {
    ScratchDir dir;
    for (const char* d : {"DATA", "SHARED"}) ASSERT_EQ(mkdir(d, 0755), 0);
    dir.WriteRaw("SHARED/MAIN.CFG", "cfg");
    ASSERT_EQ(symlink("SHARED/MAIN.CFG", "BALLOTIX.CFG"), 0);
    dir.WriteRaw("SHARED/.MAIN.CFG.bxjt-abc123", "x");
    dir.WriteRaw("SHARED/.NODE2.CFG.bxjt-abc123", "x");
    { DirectoryLock lock("DATA\\", "BALLOTIX.CFG"); }
    EXPECT_FALSE(dir.Exists("SHARED/.MAIN.CFG.bxjt-abc123"));
    EXPECT_TRUE(dir.Exists("SHARED/.NODE2.CFG.bxjt-abc123"));
}

}  // namespace
}  // namespace ballotix
