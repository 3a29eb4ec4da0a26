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

// flock again after an interrupting signal; false with errno set on failure.
bool Lock(int fd, int operation) {
    int locked;
    do {
        locked = flock(fd, operation);
    } while (locked != 0 && errno == EINTR);
    return locked == 0;
}

bool JournalThere(std::string_view dosDirectory) {
    struct stat st {};
    const std::string journal =
        OsPath(WithSeparator(dosDirectory) + std::string(kCommitJournalName));
    return lstat(journal.c_str(), &st) == 0;
}

// What a holder killed in the middle of a change left is finished before anyone reads;
// temporary files a journal still names stay until it can be completed. False when a
// journal is still there.
bool FinishInterruptedChange(std::string_view dosDirectory, const std::string& lockPath,
                             std::string_view dosConfigFile) {
    if (!RecoverInterruptedCommits(dosDirectory)) return false;
    SweepLeftOverTemps(DirectoryOf(lockPath), dosConfigFile);
    return true;
}

// A killed writer may leave a journal each time the shared lock is let go for the exclusive
// one; a reader tries that many times, then reads what there is.
constexpr int kMaxRollForwards = 8;

}  // namespace

DirectoryLock::DirectoryLock(std::string_view dosDirectory, std::string_view dosConfigFile,
                             LockUse use) {
    const std::string path = OsPath(WithSeparator(dosDirectory) + std::string(kLockFileName));
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) RaiseRunError(kAccessDenied);
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    const int create = use == LockUse::kChange ? O_CREAT : 0;
    int fd = OpenRetrying(path.c_str(), O_RDWR | create | kFlags, 0666);
    // A reader makes no lock file where no change was ever made (and so none is being made),
    // unless it is to finish one that was cut short. The journal is looked for only then.
    if (fd < 0 && errno == ENOENT && use == LockUse::kRead) {
        if (JournalThere(dosDirectory)) {
            fd = OpenRetrying(path.c_str(), O_RDWR | O_CREAT | kFlags, 0666);
        } else {
            errno = ENOENT;
        }
    }
    // flock needs no write access: a lock file another user made, or one in a directory that
    // takes no changes, is locked all the same.
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
        fd = OpenRetrying(path.c_str(), O_RDONLY | kFlags);
    }
    if (fd < 0) {
        // A link put there after the look above.
        if (errno == ELOOP) RaiseRunError(kAccessDenied);
        // No lock file, and none can be made (a missing directory, or one that takes no
        // changes): nothing here can change either, and the reads and writes that follow
        // report the failure the caller expects.
        if (errno == ENOENT || errno == ENOTDIR) return;
        const int err = errno;
        RaiseRunError(DosErrorFromErrno(err, FileAccess::kWrite), path, err);
    }
    const auto fail = [&](int number, int err) {
        close(fd);
        RaiseRunError(number, err == 0 ? std::string() : path, err);
    };
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) fail(kAccessDenied, 0);
    // Without the lock another node's change could mix with this one, or a reader could see
    // half of it: nothing goes on.
    const auto lock = [&](int operation) {
        if (Lock(fd, operation)) return;
        const int err = errno;
        fail(DosErrorFromErrno(err, FileAccess::kWrite), err);
    };
    if (use == LockUse::kChange) {
        lock(LOCK_EX);
        BeginSharedListings(listings_);
        FinishInterruptedChange(dosDirectory, path, dosConfigFile);
    } else {
        // No change lands while the reader reads; one that a killed writer left is finished
        // first, by the exclusive lock, so the reader sees the old state or the new one.
        lock(LOCK_SH);
        BeginSharedListings(listings_);
        for (int tries = 0; tries < kMaxRollForwards && JournalThere(dosDirectory); ++tries) {
            // Each change of the lock lets it go for a moment: others may change anything.
            lock(LOCK_EX);
            DropSharedListings();
            const bool finished = FinishInterruptedChange(dosDirectory, path, dosConfigFile);
            lock(LOCK_SH);
            DropSharedListings();
            // A journal that cannot be completed (a directory this user may not change) is
            // left to a lock holder who can.
            if (!finished) break;
        }
    }
    fd_ = fd;
}

DirectoryLock::~DirectoryLock() {
    EndSharedListings(listings_);
    if (fd_ >= 0) close(fd_);
}

}  // namespace ballotix
