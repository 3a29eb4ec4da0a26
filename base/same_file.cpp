#include "base/same_file.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace ballotix {

namespace {

// What a descriptor is, with a terminal's own device: /dev/tty is only an alias of the
// controlling terminal, so the kernel is asked which one it stands for.
bool DescribeOpenFile(int fd, struct stat& st) {
    if (fstat(fd, &st) != 0) return false;
#ifdef TIOCGDEV
    unsigned int real = 0;
    if (S_ISCHR(st.st_mode) && isatty(fd) && ioctl(fd, TIOCGDEV, &real) == 0) {
        st.st_rdev = static_cast<dev_t>(real);
    }
#endif
    return true;
}

}  // namespace

bool SameFile(const struct stat& a, const struct stat& b) {
    if (S_ISCHR(a.st_mode) && S_ISCHR(b.st_mode)) return a.st_rdev == b.st_rdev;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool SameOpenFile(int a, int b) {
    if (a == b) return true;
    struct stat sa {
    }, sb{};
    return DescribeOpenFile(a, sa) && DescribeOpenFile(b, sb) && SameFile(sa, sb);
}

bool OpenFileIsPath(int fd, const std::string& path) {
    struct stat named {
    }, open{};
    return stat(path.c_str(), &named) == 0 && DescribeOpenFile(fd, open) && SameFile(named, open);
}

}  // namespace ballotix
