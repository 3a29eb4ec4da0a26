#include "base/file_commit.h"

#include "base/halt.h"

namespace ballotix {

// First form: each file committed atomically on its own. The journal replaces this.
int TryCommitTextFiles(std::string_view, const std::vector<TextOutFile>& files) {
    for (const TextOutFile& file : files) {
        const int err = TryCommitTextFile(file);
        if (err != 0) return err;
    }
    return 0;
}

void CommitTextFiles(std::string_view dosDataDirectory, const std::vector<TextOutFile>& files) {
    const int err = TryCommitTextFiles(dosDataDirectory, files);
    if (err != 0) RaiseRunError(err);
}

void RecoverInterruptedCommits(std::string_view) {}

}  // namespace ballotix
