#pragma once
// Faults of the file system for in-process tests, linked into the test programs only (never
// into a shipped one): the tests' own definitions of rename, fsync, flock and opendir stand in
// front of the C library's, so the code under test is the code that ships. Every call goes through
// to the real function unless a fault set here says otherwise.
#include <string>

namespace ballotix::test {

enum class RenameKill {
    kNone,
    kBefore,  // the process is killed (SIGKILL) before the rename
    kAfter,   // killed once the rename is done
};

struct FileFaults {
    // The last component of the rename's new path that the kill waits for.
    std::string killAtRenameTo;
    RenameKill kill = RenameKill::kNone;
    // The fsync of a temporary file of this final file (its last component) fails with
    // tempSyncError, as a full disk can make it fail.
    std::string failTempSyncOf;
    int tempSyncError = 0;
    // Every fsync of a directory fails with this errno (0: none).
    int directorySyncError = 0;
    // Every flock of a lock file of the data directory (BALLOTIX.LCK) fails with this errno.
    int lockError = 0;
    // The process is killed (SIGKILL) once this many renames, counted from when the faults
    // were set, are done (0: never); for a change whose file names a test does not know.
    int killAfterRenames = 0;
};

// Faults for what follows in this process (and in children forked after), until replaced.
void SetFileFaults(const FileFaults& faults);
void ClearFileFaults();

// Directories this process opened for listing (opendir) so far: the tests' own opendir counts
// them on its way to the C library's.
int DirectoriesListed();

}  // namespace ballotix::test
