// One file, device or socket behind two descriptors or a descriptor and a name.
#include "base/same_file.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/harness/pty_line.h"
#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

TEST(SameFileTest, DescriptorsOfOneFileAndOfOthers) {
    test::ScratchDir dir;
    const std::string a = dir.path() + "/A", b = dir.path() + "/B";
    const int fa = open(a.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    const int fb = open(b.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    const int fa2 = open(a.c_str(), O_RDONLY | O_CLOEXEC);
    const int copy = dup(fa);
    ASSERT_TRUE(fa >= 0 && fb >= 0 && fa2 >= 0 && copy >= 0);
    EXPECT_TRUE(SameOpenFile(fa, fa));
    EXPECT_TRUE(SameOpenFile(fa, copy));
    EXPECT_TRUE(SameOpenFile(fa, fa2));
    EXPECT_FALSE(SameOpenFile(fa, fb));
    EXPECT_TRUE(OpenFileIsPath(fa2, a));
    EXPECT_FALSE(OpenFileIsPath(fb, a));
    EXPECT_FALSE(OpenFileIsPath(fa, dir.path() + "/MISSING"));
    EXPECT_FALSE(SameOpenFile(fa, 999));
    for (int fd : {fa, fb, fa2, copy}) close(fd);
}

TEST(SameFileTest, TerminalsAreOneByTheirDevice) {
    test::PtyLine line, other;
    const int one = open(line.slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    const int two = open(line.slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    const int third = open(other.slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_TRUE(one >= 0 && two >= 0 && third >= 0);
    EXPECT_TRUE(SameOpenFile(one, two));
    EXPECT_FALSE(SameOpenFile(one, third));
    EXPECT_TRUE(OpenFileIsPath(one, line.slavePath));
    EXPECT_FALSE(OpenFileIsPath(one, other.slavePath));
    for (int fd : {one, two, third}) close(fd);
}

// /dev/tty is a node of its own that stands for the controlling terminal: it is the line it
// stands for, and no other.
TEST(SameFileTest, DevTtyIsTheControllingTerminal) {
    test::PtyLine line, other;
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (setsid() < 0) _exit(10);
        const int ctty = open(line.slavePath.c_str(), O_RDWR | O_CLOEXEC);
        if (ctty < 0 || ioctl(ctty, TIOCSCTTY, 0) != 0) _exit(11);
        const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
        const int third = open(other.slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (tty < 0 || third < 0) _exit(12);
        if (!SameOpenFile(tty, ctty)) _exit(13);
        if (!OpenFileIsPath(tty, line.slavePath)) _exit(14);
        if (SameOpenFile(tty, third) || OpenFileIsPath(tty, other.slavePath)) _exit(15);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace ballotix
