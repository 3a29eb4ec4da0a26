#pragma once
// Changes to several files that land all or nothing, also under kill -9 or power loss.
// Used inside a DirectoryLock of the data directory: every temporary file is written and
// synced first, then a journal naming each temporary file and its final name, then the
// renames, then the journal is removed. Whoever takes the lock next and finds a journal
// completes its renames; temporary files that no journal names are removed.
#include <string>
#include <string_view>
#include <vector>

#include "base/text_file.h"

namespace ballotix {

// The journal's name in the data directory. Its temporary file, and those of the files it
// names, follow the one pattern of base/file_replace.h, each beside its final file (a
// symbolic link's target: the journal names the targets, and the links stay).
inline constexpr std::string_view kCommitJournalName = "BALLOTIX.JNL";

// Puts every file in place, in order, then erases the files named in `erasures` (DOS names),
// as far as they can be erased: one already gone, or in a directory that takes no changes,
// stays as it is and holds up nothing. The journal lives in dosDataDirectory (a data path as the
// configuration gives it, "" = current directory); the files may lie elsewhere.
// Returns the DOS error number (0 on success), errno holding the system's reason; on a failure
// before the journal is durable every file is as it was. A file the user may not replace
// (CheckReplaceable) stops the change before anything is written; so does a directory that
// cannot be synced (an I/O error; a file system that has no directory sync at all is taken as
// it is). A failure after it (a rename refused, the renames not made durable) leaves the
// journal, and the next lock holder completes the change. A journal that could not be
// completed before is in the way of a new change (5, access denied), so no change is ever
// mixed with another.
int TryCommitTextFiles(std::string_view dosDataDirectory, const std::vector<TextOutFile>& files,
                       const std::vector<std::string>& erasures = {});
// The same, raising RunError with the DOS error number on failure, named by what failed: the
// file that may not be replaced, the directory that is full or takes no changes or no sync,
// or the journal in the way (with why: "not a regular file" for one that is no file).
void CommitTextFiles(std::string_view dosDataDirectory, const std::vector<TextOutFile>& files,
                     const std::vector<std::string>& erasures = {});

// Finishes what a crashed commit left in the directory: completes a journal's renames.
// DirectoryLock runs it once the lock is held exclusively. False when a journal is still
// there (it could not be read or completed, or the completed renames could not be synced):
// its temporary files, wherever they are, must then stay.
bool RecoverInterruptedCommits(std::string_view dosDataDirectory);

}  // namespace ballotix
