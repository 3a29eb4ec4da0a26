// Whole-file rewrites, single and journaled: written through symbolic links (the link stays,
// its target gets the new contents), refused for a file the user may not write, and the new
// file no more open than the old one.
#include "base/file_replace.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/directory_lock.h"
#include "base/file_commit.h"
#include "base/text_file.h"
#include "tests/harness/session_harness.h"
#include "tests/shim/file_faults.h"

namespace ballotix {
namespace {

using test::ScratchDir;
namespace fs = std::filesystem;

// Every entry below the directory, dot files included, as relative paths in byte order.
void AddTree(const std::string& dir, const std::string& prefix, std::vector<std::string>& names) {
    for (const auto& e : fs::directory_iterator(dir)) {
        // The prefix is empty at the top and ends in a slash below it, so a file in SHARED is
        // listed as "SHARED/A.VTE".
        const std::string name = prefix + e.path().filename().string();
        // A directory is listed itself as well as its contents, so a directory left behind empty
        // still shows up in a comparison.
        names.push_back(name);
        // Links are entries, never followed: a chain of them may never end.
        if (!e.is_symlink() && e.is_directory()) AddTree(e.path().string(), name + "/", names);
    }
}

// Directory iteration has no set order, so the names are sorted once the whole tree is gathered;
// without that, comparisons with a literal list could fail by chance.
std::vector<std::string> Tree(const std::string& dir) {
    std::vector<std::string> names;
    AddTree(dir, "", names);
    std::sort(names.begin(), names.end());
    return names;
}

// Gives an empty string when the path is missing or no link. A rewrite that replaced the link by a
// regular file therefore shows as a text mismatch, not as an exception.
std::string LinkText(const std::string& path) {
    std::error_code ec;
    const fs::path target = fs::read_symlink(path, ec);
    return ec ? std::string() : target.string();
}

// stat() follows links, so a link's name gives the mode and owner of its target. A failed call is
// recorded as a test failure, and the caller goes on with a zeroed structure.
struct stat StatOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st;
}

// An empty result means "not a temporary name". The fixtures below rely on that answer to find
// left-over files, so a pattern that matched too little here would weaken their checks too.
TEST(TempFileNameTest, OnePatternForEveryTemporaryFile) {
    struct Case {
        const char* name;
        const char* final;
    } cases[] = {
        {".SEASONS.VTE.bxjt-a1B2c3", "SEASONS.VTE"},
        {".BALLOTIX.CFG.bxjt-zzzzzz", "BALLOTIX.CFG"},
        {".X.bxjt-abcdef", "X"},
        {".bxjt-abcdef", ""},             // no final name
        {"SEASONS.VTE.bxjt-abcdef", ""},  // not hidden
        {".SEASONS.VTE.bxjt-abcde", ""},  // five characters
        {".SEASONS.VTE.AbCdEf", ""},
        {".SEASONS.VTE", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FinalNameOfTemp(c.name), c.final) << c.name;
}

// A.VTE and A.DAT in the working directory are links (or chains of links) to files in REAL.
struct LinkCase {
    const char* name;
    // May begin with "@", see Abs(); the test compares the link's text after the rewrite with the
    // same expanded text.
    const char* vteLink;  // what A.VTE points to
    const char* datLink;
    // Rows not needed are null: "{}" in a case clears both, and SetUp() passes over them.
    const char* extraLinks[2][2];  // further links to make: name, what it points to
    const char* vteTarget;         // where the contents land, relative
    const char* datTarget;
    // When false, REAL is empty and the links dangle, so the rewrite has to create the files where
    // the links point.
    bool targetsExist;
};
void PrintTo(const LinkCase& c, std::ostream* os) {
    *os << c.name;
}

// The plain relative names given to mkdir() and symlink() count on the scratch directory being the
// working directory while the fixture lives.
class WriteThroughLink : public ::testing::TestWithParam<LinkCase> {
  public:
    ScratchDir dir;
    void SetUp() override {
        const LinkCase& c = GetParam();
        ASSERT_EQ(mkdir("REAL", 0755), 0);
        if (c.targetsExist) {
            dir.WriteRaw("REAL/A.VTE", "old a");
            dir.WriteRaw("REAL/A.DAT", "old b");
        }
        // symlink() does not look at what a link points to, so links may be made before their
        // targets, or with none at all.
        for (const auto& link : c.extraLinks) {
            if (link[0] != nullptr) {
                ASSERT_EQ(symlink(Abs(link[1]).c_str(), link[0]), 0);
            }
        }
        ASSERT_EQ(symlink(Abs(c.vteLink).c_str(), "A.VTE"), 0);
        ASSERT_EQ(symlink(Abs(c.datLink).c_str(), "A.DAT"), 0);
    }
    // "@" in front stands for the scratch directory's absolute path.
    std::string Abs(const char* link) const {
        // With a scratch directory /tmp/x, "@/REAL/A.VTE" becomes "/tmp/x/REAL/A.VTE"; the + 1
        // skips the "@" alone and keeps the slash.
        return link[0] == '@' ? dir.path() + (link + 1) : std::string(link);
    }
    // Contents alone would not do: reading A.VTE gives the new text even if the link was replaced
    // by a file. So the link text is compared first, and the contents are read by the target's own
    // path.
    void ExpectLinksKeptAndTargets(const std::string& a, const std::string& b) {
        const LinkCase& c = GetParam();
        EXPECT_EQ(LinkText("A.VTE"), Abs(c.vteLink));
        EXPECT_EQ(LinkText("A.DAT"), Abs(c.datLink));
        EXPECT_EQ(dir.Read(c.vteTarget), a);
        EXPECT_EQ(dir.Read(c.datTarget), b);
        // The whole tree is searched, REAL included, because a temporary file may lie beside the
        // target and not beside the link. The pattern applies to the last path component, so the
        // directory part is cut off.
        for (const std::string& name : Tree(dir.path())) {
            EXPECT_TRUE(FinalNameOfTemp(fs::path(name).filename().string()).empty()) << name;
        }
    }
};

TEST_P(WriteThroughLink, SingleRewriteReplacesTheTarget) {
    ASSERT_EQ(TryCommitTextFile(TextOutFile{"A.VTE", "new a"}), 0);
    // The lower-case name has to find the link A.DAT. If a separate a.dat were made instead,
    // REAL/A.DAT would not hold "new b".
    ASSERT_EQ(TryCommitTextFile(TextOutFile{"a.dat", "new b"}), 0);
    ExpectLinksKeptAndTargets("new a", "new b");
}

TEST_P(WriteThroughLink, JournaledChangeReplacesTheTargets) {
    ASSERT_EQ(
        TryCommitTextFiles("", {TextOutFile{"A.VTE", "new a"}, TextOutFile{"A.DAT", "new b"}}), 0);
    ExpectLinksKeptAndTargets("new a", "new b");
}

// The journal names the targets, so the next lock holder completes a killed change there.
TEST_P(WriteThroughLink, KilledChangeIsCompletedOnTheTargets) {
    for (const char* renamedTo : {"BALLOTIX.JNL", "A.VTE"}) {
        const pid_t child = fork();
        if (child == 0) {
            test::SetFileFaults(test::FileFaults{renamedTo, test::RenameKill::kAfter, "", 0, 0, 0});
            TryCommitTextFiles("", {TextOutFile{"A.VTE", "new a"}, TextOutFile{"A.DAT", "new b"}});
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        const std::string journal = dir.Read("BALLOTIX.JNL");
        EXPECT_NE(journal.find(dir.path() + "/" + GetParam().vteTarget + "\n"), std::string::npos)
            << journal;
        EXPECT_NE(journal.find(dir.path() + "/" + GetParam().datTarget + "\n"), std::string::npos)
            << journal;
        { DirectoryLock lock("", ""); }
        EXPECT_FALSE(dir.Exists("BALLOTIX.JNL"));
        ExpectLinksKeptAndTargets("new a", "new b");
        ASSERT_EQ(
            TryCommitTextFiles("", {TextOutFile{"A.VTE", "old a"}, TextOutFile{"A.DAT", "old b"}}),
            0);
    }
}

// In ChainInsideTheTargetDirectory, A.VTE leads to REAL/B.VTE, whose text is "A.VTE". Counted from
// REAL that is REAL/A.VTE; counted from the working directory it would be the first link again, an
// endless chain.
INSTANTIATE_TEST_SUITE_P(
    Links, WriteThroughLink,
    ::testing::Values(
        LinkCase{"Relative", "REAL/A.VTE", "REAL/A.DAT", {}, "REAL/A.VTE", "REAL/A.DAT", true},
        LinkCase{"Absolute", "@/REAL/A.VTE", "@/REAL/A.DAT", {}, "REAL/A.VTE", "REAL/A.DAT", true},
        LinkCase{"Chain",
                 "HOP.VTE",
                 "HOP.DAT",
                 {{"HOP.VTE", "REAL/A.VTE"}, {"HOP.DAT", "@/REAL/A.DAT"}},
                 "REAL/A.VTE",
                 "REAL/A.DAT",
                 true},
        // A relative link counts from its own directory, not from the working directory.
        LinkCase{"ChainInsideTheTargetDirectory",
                 "REAL/B.VTE",
                 "REAL/A.DAT",
                 {{"REAL/B.VTE", "A.VTE"}, {nullptr, nullptr}},
                 "REAL/A.VTE",
                 "REAL/A.DAT",
                 true},
        LinkCase{"ToFilesNotYetThere",
                 "REAL/A.VTE",
                 "REAL/A.DAT",
                 {},
                 "REAL/A.VTE",
                 "REAL/A.DAT",
                 false}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return info.param.name; });

// Each link names the other, so following them never reaches a file. Both ways of writing have to
// give up with error 3 and leave the two links and nothing else.
TEST(WriteThroughLinkTest, EndlessChainIsPathNotFound) {
    ScratchDir dir;
    ASSERT_EQ(symlink("B.VTE", "A.VTE"), 0);
    ASSERT_EQ(symlink("A.VTE", "B.VTE"), 0);
    EXPECT_EQ(TryCommitTextFile(TextOutFile{"A.VTE", "x"}), 3);
    EXPECT_EQ(TryCommitTextFiles("", {TextOutFile{"A.VTE", "x"}}), 3);
    EXPECT_EQ(Tree(dir.path()), (std::vector<std::string>{"A.VTE", "B.VTE"}));
}

// A file the user may not write, for any user, root included.
struct ReadOnlyCase {
    const char* name;
    // Root passes the system's own permission checks, so the refusal has to come from these bits
    // and not from a failed open.
    mode_t mode;
    bool throughLink;
};
void PrintTo(const ReadOnlyCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadOnlyFile : public ::testing::TestWithParam<ReadOnlyCase> {
  public:
    ScratchDir dir;
    std::string file;  // where the read-only contents are
    void SetUp() override {
        dir.WriteRaw("A.VTE", "old a");
        // The tests always write to A.DAT; this is where the contents really are, which is
        // REAL/B.DAT in the linked case.
        file = "A.DAT";
        if (GetParam().throughLink) {
            ASSERT_EQ(mkdir("REAL", 0755), 0);
            file = "REAL/B.DAT";
            ASSERT_EQ(symlink("REAL/B.DAT", "A.DAT"), 0);
        }
        dir.WriteRaw(file, "old b");
        // The mode is set after the contents are written, as a read-only file could not be filled
        // by an ordinary user.
        ASSERT_EQ(chmod(file.c_str(), GetParam().mode), 0);
    }
    void ExpectUntouched() {
        EXPECT_EQ(dir.Read("A.VTE"), "old a");
        EXPECT_EQ(dir.Read(file), "old b");
        // The mask drops the file type and keeps the permission, set-id and sticky bits.
        EXPECT_EQ(StatOf(file).st_mode & 07777, GetParam().mode);
        for (const std::string& name : Tree(dir.path())) {
            EXPECT_TRUE(FinalNameOfTemp(fs::path(name).filename().string()).empty()) << name;
            EXPECT_NE(name, "BALLOTIX.JNL");
        }
    }
};

TEST_P(ReadOnlyFile, SingleRewriteIsAccessDenied) {
    EXPECT_EQ(TryCommitTextFile(TextOutFile{"A.DAT", "new b"}), 5);
    ExpectUntouched();
}

// A.VTE is writable and comes first, yet it has to keep "old a": one refused file stops the whole
// change before anything is put in place.
TEST_P(ReadOnlyFile, JournaledChangeIsAccessDeniedForEveryFile) {
    EXPECT_EQ(
        TryCommitTextFiles("", {TextOutFile{"A.VTE", "new a"}, TextOutFile{"A.DAT", "new b"}}), 5);
    ExpectUntouched();
}

INSTANTIATE_TEST_SUITE_P(Modes, ReadOnlyFile,
                         ::testing::Values(ReadOnlyCase{"ReadableByAll", 0444, false},
                                           ReadOnlyCase{"OwnerReadOnly", 0400, false},
                                           ReadOnlyCase{"NoPermissions", 0000, false},
                                           ReadOnlyCase{"ReadAndExecute", 0555, false},
                                           ReadOnlyCase{"LinkedTarget", 0444, true}),
                         [](const ::testing::TestParamInfo<ReadOnlyCase>& info) {
                             return info.param.name;
                         });

// Opening a FIFO for writing can wait for a reader that never comes, so the refusal has to come
// without such an open.
TEST(ReplaceSpecialFileTest, DirectoryAndFifoAreRefusedAndStay) {
    ScratchDir dir;
    ASSERT_EQ(mkdir("A.VTE", 0755), 0);
    ASSERT_EQ(mkfifo("A.DAT", 0666), 0);
    EXPECT_EQ(TryCommitTextFile(TextOutFile{"A.VTE", "x"}), 5);
    EXPECT_EQ(TryCommitTextFile(TextOutFile{"A.DAT", "x"}), 5);
    EXPECT_EQ(TryCommitTextFiles("", {TextOutFile{"A.DAT", "x"}}), 5);
    struct stat st {};
    ASSERT_EQ(lstat("A.DAT", &st), 0);
    // A rename onto the name would have left a regular file here.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(Tree(dir.path()), (std::vector<std::string>{"A.DAT", "A.VTE"}));
}

struct ModeCase {
    const char* name;
    mode_t before;
    mode_t after;
};
void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.name;
}

class KeepsMode : public ::testing::TestWithParam<ModeCase> {};

TEST_P(KeepsMode, NewFileHasTheOldModeAndNoMore) {
    ScratchDir dir;
    // The single and the journaled rewrite have to treat the mode alike; the flag is printed to
    // tell which one failed.
    for (const bool journaled : {false, true}) {
        dir.WriteRaw("A.VTE", "old");
        // chmod() sets the exact bits whatever the umask, so 06775 really starts with both set-id
        // bits and has to end as 0775.
        ASSERT_EQ(chmod("A.VTE", GetParam().before), 0);
        const TextOutFile out{"A.VTE", "new"};
        ASSERT_EQ(journaled ? TryCommitTextFiles("", {out}) : TryCommitTextFile(out), 0);
        EXPECT_EQ(dir.Read("A.VTE"), "new");
        EXPECT_EQ(StatOf("A.VTE").st_mode & 07777, GetParam().after) << journaled;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, KeepsMode,
    ::testing::Values(ModeCase{"GroupReadable", 0640, 0640}, ModeCase{"OwnerOnly", 0600, 0600},
                      ModeCase{"GroupWritable", 0664, 0664}, ModeCase{"OthersNotGroup", 0604, 0604},
                      ModeCase{"SetIdBitsDropped", 06775, 0775}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return info.param.name; });

constexpr gid_t kSomeGroup = 4242;

TEST(KeepsGroupTest, GroupOfTheOldFileStays) {
    // An ordinary user can give a file only to groups of their own, so the setup below would fail.
    if (geteuid() != 0) GTEST_SKIP() << "setting a file's group to any group needs root";
    ScratchDir dir;
    dir.WriteRaw("A.VTE", "old");
    ASSERT_EQ(chown("A.VTE", 0, kSomeGroup), 0);
    ASSERT_EQ(chmod("A.VTE", 0640), 0);
    ASSERT_EQ(TryCommitTextFile(TextOutFile{"A.VTE", "new"}), 0);
    // A newly made file takes its group from the process or the directory, so this number is found
    // only if the rewrite carried it over.
    EXPECT_EQ(StatOf("A.VTE").st_gid, kSomeGroup);
    EXPECT_EQ(StatOf("A.VTE").st_mode & 07777, 0640u);
}

// As an unprivileged user (root's tests drop to "nobody" in a child): the owner and mode
// bits decide, and a group that cannot be kept loses its rights instead of passing them on.
struct OtherUserCase {
    const char* name;
    uid_t owner;  // kNobody stands for the user the child becomes
    gid_t group;
    mode_t mode;
    // Travels back as the child's exit status; 99 is kept for a child that could not change user.
    int expectedError;
    mode_t modeAfter;  // when written
};
void PrintTo(const OtherUserCase& c, std::ostream* os) {
    *os << c.name;
}
constexpr uid_t kNobody = 65534;

class AsAnotherUser : public ::testing::TestWithParam<OtherUserCase> {};

TEST_P(AsAnotherUser, OwnerAndModeDecide) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
    const OtherUserCase& c = GetParam();
    ScratchDir dir;
    ASSERT_EQ(mkdir("SHARED", 0777), 0);
    ASSERT_EQ(chmod("SHARED", 0777), 0);  // whatever the umask
    // Lets the child pass through the scratch directory to SHARED.
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    dir.WriteRaw("SHARED/A.VTE", "old");
    ASSERT_EQ(chown("SHARED/A.VTE", c.owner, c.group), 0);
    ASSERT_EQ(chmod("SHARED/A.VTE", c.mode), 0);
    const pid_t child = fork();
    if (child == 0) {
        const gid_t none[] = {kNobody};
        // The user is changed last, because setgroups() and setgid() need root's rights. Root's
        // extra groups have to go as well, or their group bits would still count for the child.
        if (setgroups(1, none) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(99);
        _exit(TryCommitTextFile(TextOutFile{dir.path() + "/SHARED/A.VTE", "new"}));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), c.expectedError);
    const struct stat st = StatOf(dir.path() + "/SHARED/A.VTE");
    if (c.expectedError != 0) {
        EXPECT_EQ(dir.Read("SHARED/A.VTE"), "old");
        EXPECT_EQ(st.st_uid, c.owner);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
    } else {
        EXPECT_EQ(dir.Read("SHARED/A.VTE"), "new");
        // The rewrite puts a new file made by the child in place, so the owner becomes the child's
        // user even where root owned the old one.
        EXPECT_EQ(st.st_uid, kNobody);
        EXPECT_EQ(st.st_mode & 07777, c.modeAfter);
    }
    EXPECT_EQ(Tree(dir.path()), (std::vector<std::string>{"SHARED", "SHARED/A.VTE"}));
}

// SHARED is open to everyone, so a rename there would succeed even over root's 0644 file; the
// file's own bits have to refuse it. In the last case others may write, but the user cannot give a
// file to group 0, so 0666 loses its group bits and becomes 0606.
INSTANTIATE_TEST_SUITE_P(
    Owners, AsAnotherUser,
    ::testing::Values(
        OtherUserCase{"OwnersFileWithoutGroupWrite", 0, 0, 0644, 5, 0},
        OtherUserCase{"OwnFileMadeReadOnly", kNobody, kNobody, 0444, 5, 0},
        OtherUserCase{"OwnFile", kNobody, kNobody, 0640, 0, 0640},
        OtherUserCase{"GroupWritableForTheUsersGroup", 0, kNobody, 0664, 0, 0664},
        // The root group cannot be kept by this user: it keeps no rights in the new file.
        OtherUserCase{"WritableByOthersGroupNotKept", 0, 0, 0666, 0, 0606}),
    [](const ::testing::TestParamInfo<OtherUserCase>& info) { return info.param.name; });

}  // namespace
}  // namespace ballotix
