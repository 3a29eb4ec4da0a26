#include "bulletin/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "base/file_replace.h"
#include "base/halt.h"
#include "base/os_files.h"

namespace ballotix {

namespace {

constexpr int kPathNotFound = 3;
constexpr int kAccessDenied = 5;

OutputProblem Problem(std::string_view dosName, int dosError, int osError) {
    return {dosError, osError, std::string(dosName)};
}

// Where the output lands: the file at the end of its links. Empty with the problem set when
// the name cannot hold a file.
std::string TargetOf(std::string_view dosName, OutputProblem& problem) {
    std::string target = OsPath(dosName);
    if (target.empty() || target.back() == '/') {
        problem = Problem(dosName, kPathNotFound, ENOENT);
        return {};
    }
    if (const int err = WriteTargetOf(target, target); err != 0) {
        problem = Problem(dosName, err, errno);
        return {};
    }
    return target;
}

}  // namespace

OutputProblem CheckOutput(std::string_view dosName) {
    OutputProblem problem;
    const std::string target = TargetOf(dosName, problem);
    if (target.empty()) return problem;
    const std::string dir = DirectoryOf(target);
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0) {
        const int err = errno;
        return Problem(dosName,
                       err == ENOENT ? kPathNotFound : DosErrorFromErrno(err, FileAccess::kWrite),
                       err);
    }
    if (!S_ISDIR(st.st_mode))
        return Problem(dosName, DosErrorFromErrno(ENOTDIR, FileAccess::kWrite), ENOTDIR);
    if (faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        const int err = errno;
        return Problem(dosName, DosErrorFromErrno(err, FileAccess::kWrite), err);
    }
    if (stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return Problem(dosName, kAccessDenied, EISDIR);
        // A FIFO would hold the run up, a device would take the bulletin: neither is replaced.
        if (!S_ISREG(st.st_mode)) return Problem(dosName, kAccessDenied, kNotRegularFileError);
    }
    if (const int err = CheckReplaceable(target); err != 0) return Problem(dosName, err, errno);
    return {};
}

OutputProblem CommitOutputs(const std::vector<TextOutFile>& outputs) {
    std::vector<std::string> targets;
    for (const TextOutFile& out : outputs) {
        if (OutputProblem problem = CheckOutput(out.dosName); problem.dosError != 0) {
            return problem;
        }
        OutputProblem problem;
        targets.push_back(TargetOf(out.dosName, problem));
    }

    std::vector<HeldTempFile> temps(outputs.size());
    const auto discardAll = [&] {
        for (HeldTempFile& temp : temps) DiscardTempFile(temp);
    };
    for (size_t i = 0; i < outputs.size(); ++i) {
        if (const int err = WriteHeldTempFile(targets[i], outputs[i].data, temps[i]); err != 0) {
            const int reason = errno;
            discardAll();
            return Problem(outputs[i].dosName, err, reason);
        }
    }

    // Everything is written and synced: the renames follow one another at once.
    for (size_t i = 0; i < outputs.size(); ++i) {
        if (rename(temps[i].path.c_str(), targets[i].c_str()) != 0) {
            const int reason = errno;
            discardAll();  // those not yet renamed; the renamed ones are gone from their names
            return Problem(outputs[i].dosName, DosErrorFromErrno(reason, FileAccess::kWrite),
                           reason);
        }
        ReleaseTempFile(temps[i]);
        temps[i].path.clear();
    }
    std::vector<std::string> dirs;
    for (const std::string& target : targets) {
        const std::string dir = DirectoryOf(target);
        if (std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) dirs.push_back(dir);
    }
    // The new files are in place, but a directory that cannot be synced may lose them in a
    // crash: said, as every change of the door says it.
    for (const std::string& dir : dirs) {
        if (!SyncDirectory(dir)) {
            const int reason = errno;
            return Problem(dir, DosErrorFromErrno(reason, FileAccess::kWrite), reason);
        }
    }
    return {};
}

}  // namespace ballotix
