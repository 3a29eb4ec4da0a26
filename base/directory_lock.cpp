#include "base/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "base/file_commit.h"
#include "base/file_replace.h"
#include "base/halt.h"
#include "base/os_files.h"
#include "base/text_file.h"
#include "base/text_helpers.h"

namespace ballotix {
namespace {

constexpr int kAccessDenied = 5;

// True when name ends in ext (".VTE"), letters without regard to case.
bool HasExtension(std::string_view name, std::string_view ext) {
    return name.size() > ext.size() && UpperCase(name.substr(name.size() - ext.size())) == ext;
}

std::string WithSeparator(std::string_view dosDirectory) {
    std::string name(dosDirectory);
    if (!name.empty() && name.back() != '\\' && name.back() != '/') name += '\\';
    return name;
}

void SweepLeftOverTemps(const std::string& dataDir, std::string_view dosConfigFile) {
    RemoveLeftOverTemps(dataDir, [](std::string_view final) {
        return HasExtension(final, ".VTE") || HasExtension(final, ".DAT") ||
               final == kCommitJournalName;
    });
    // Only the configuration's own: the directory may hold other configurations whose data
    // directories, and so their journals, are not this lock's.
    if (!dosConfigFile.empty()) RemoveLeftOverTempsOf(dosConfigFile);
    RemoveLeftOverTemps(".", [](std::string_view final) { return HasExtension(final, ".DOC"); });
}

}  // namespace

DirectoryLock::DirectoryLock(std::string_view dosDirectory, std::string_view dosConfigFile) {
    const std::string path = OsPath(WithSeparator(dosDirectory) + std::string(kLockFileName));
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) RaiseRunError(kAccessDenied);
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    fd_ = OpenRetrying(path.c_str(), O_RDWR | O_CREAT | kFlags, 0666);
    // flock needs no write access: a lock file another user made, or one in a directory that
    // takes no changes, is locked all the same.
    if (fd_ < 0 && (errno == EACCES || errno == EROFS)) {
        fd_ = OpenRetrying(path.c_str(), O_RDONLY | kFlags);
    }
    if (fd_ < 0) {
        // A link put there after the look above.
        if (errno == ELOOP) RaiseRunError(kAccessDenied);
        // No lock file, and none can be made (a missing directory, or one that takes no
        // changes): nothing here can change either, and the reads and writes that follow
        // report the failure the caller expects.
        if (errno == ENOENT || errno == ENOTDIR) return;
        const int err = errno;
        RaiseRunError(DosErrorFromErrno(err, FileAccess::kWrite), path, err);
    }
    if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd_);
        fd_ = -1;
        RaiseRunError(kAccessDenied);
    }
    int locked;
    do {
        locked = flock(fd_, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        // Without the lock another node's change could mix with this one: nothing is changed.
        const int err = errno;
        close(fd_);
        fd_ = -1;
        RaiseRunError(DosErrorFromErrno(err, FileAccess::kWrite), path, err);
    }
    // What a holder killed in the middle of a change left is finished before anyone reads;
    // temporary files a journal still names stay until it can be completed.
    if (RecoverInterruptedCommits(dosDirectory))
        SweepLeftOverTemps(DirectoryOf(path), dosConfigFile);
}

DirectoryLock::~DirectoryLock() {
    if (fd_ >= 0) close(fd_);
}

}  // namespace ballotix
