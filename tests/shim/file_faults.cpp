// The test programs' rename, fsync and flock: each looks at the faults set for the test, then
// calls the C library's own; and their opendir, which counts the directories listed.
#include "tests/shim/file_faults.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>

namespace ballotix::test {
namespace {

FileFaults& Faults() {
    static FileFaults faults;
    return faults;
}

// Renames done since the faults were set.
int& RenamesDone() {
    static int done = 0;
    return done;
}

std::string LastComponent(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path an open descriptor names, through /proc.
std::string PathOf(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char buffer[4096];
    const ssize_t n = readlink(link, buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

// Directories opened for listing so far.
int& ListingsCount() {
    static int count = 0;
    return count;
}

template <typename Function>
Function Real(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

void SetFileFaults(const FileFaults& faults) {
    Faults() = faults;
    RenamesDone() = 0;
}

void ClearFileFaults() {
    Faults() = FileFaults{};
    RenamesDone() = 0;
}

int DirectoriesListed() {
    return ListingsCount();
}

}  // namespace ballotix::test

using ballotix::test::Faults;
using ballotix::test::LastComponent;
using ballotix::test::ListingsCount;
using ballotix::test::PathOf;
using ballotix::test::Real;
using ballotix::test::RenameKill;
using ballotix::test::RenamesDone;

extern "C" int rename(const char* oldPath, const char* newPath) {
    static const auto real = Real<int (*)(const char*, const char*)>("rename");
    const bool aimed =
        Faults().kill != RenameKill::kNone && LastComponent(newPath) == Faults().killAtRenameTo;
    if (aimed && Faults().kill == RenameKill::kBefore) raise(SIGKILL);
    const int result = real(oldPath, newPath);
    if (aimed && Faults().kill == RenameKill::kAfter) raise(SIGKILL);
    if (result == 0 && Faults().killAfterRenames != 0 &&
        ++RenamesDone() == Faults().killAfterRenames) {
        raise(SIGKILL);
    }
    return result;
}

extern "C" int fsync(int fd) {
    static const auto real = Real<int (*)(int)>("fsync");
    struct stat st {};
    if (fstat(fd, &st) == 0) {
        if (S_ISDIR(st.st_mode) && Faults().directorySyncError != 0) {
            errno = Faults().directorySyncError;
            return -1;
        }
        if (S_ISREG(st.st_mode) && Faults().tempSyncError != 0) {
            // A temporary file is "." + its final file's name + ".bxjt-" + six characters.
            const std::string name = LastComponent(PathOf(fd));
            const std::string start = "." + Faults().failTempSyncOf + ".bxjt-";
            if (name.compare(0, start.size(), start) == 0) {
                errno = Faults().tempSyncError;
                return -1;
            }
        }
    }
    return real(fd);
}

extern "C" int flock(int fd, int operation) {
    static const auto real = Real<int (*)(int, int)>("flock");
    if (Faults().lockError != 0 && LastComponent(PathOf(fd)) == "BALLOTIX.LCK") {
        errno = Faults().lockError;
        return -1;
    }
    return real(fd, operation);
}

extern "C" DIR* opendir(const char* name) {
    static const auto real = Real<DIR* (*)(const char*)>("opendir");
    ++ListingsCount();
    return real(name);
}
