#pragma once
// The lock of a data directory: exclusive for one read-modify-write of its files, shared while
// files that one change writes together are read.
#include <string_view>

#include "base/directory_listing.h"

namespace ballotix {

// The lock file's name in the data directory. It is never replaced by a rename.
inline constexpr std::string_view kLockFileName = "BALLOTIX.LCK";

// What the lock is taken for.
enum class LockUse {
    // A read-modify-write: an exclusive lock.
    kChange,
    // Reading files that one change writes together (booth and voter file, the list and its
    // booth files): a shared lock, so no change lands in the middle of the reading. A change
    // a killed holder left half done is finished first (under the exclusive lock, for that
    // moment), so the reader sees the state before it or after it, never a mix. Taken only
    // for the reading itself, never while waiting for a key.
    kRead,
};

// A flock on the data directory's lock file, released on destruction. Never held
// while waiting for a key. Once it holds the lock it finishes any change that a killed holder
// left half done (RecoverInterruptedCommits of base/file_commit.h) and removes the temporary
// files killed writers left of the files the lock guards: booth, voter and journal files in
// the data directory, the configuration file in its directory, the explanation (.DOC) files
// in the working directory, and the targets of those of them that are symbolic links. While
// it is held, the lookups of names without regard to case and the sweeps read each directory
// once (base/directory_listing.h).
class DirectoryLock {
  public:
    // dosDirectory is a data path as the configuration gives it ("" = current directory);
    // dosConfigFile the configuration file of that data directory ("" when none is written).
    // When there is no lock file and none can be made (missing or read-only directory)
    // nothing is locked and the reads and writes that follow report the failure themselves.
    // A lock file that cannot be opened for another reason, or a lock that cannot be taken
    // (flock fails: a file system without locks), raises the RunError of that failure with
    // its path and the system's reason, before anything is read or written. A lock file that
    // is a symbolic link or no regular file raises RunError 5: it is never followed, so no
    // file is ever created outside the data directory in its name.
    DirectoryLock(std::string_view dosDirectory, std::string_view dosConfigFile,
                  LockUse use = LockUse::kChange);
    ~DirectoryLock();
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

  private:
    int fd_ = -1;
    SharedListings listings_;
};

}  // namespace ballotix
