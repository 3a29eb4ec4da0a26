// The journaled commit. Journal text (LF line ends, absolute paths):
//   BALLOTIX COMMIT 1
//   <number of files>
//   <temporary path>      one pair of lines per file, in rename order
//   <final path>
//   -                     one pair per file to erase, after the renames
//   <path of the file to erase>
//   END
// The journal is itself written to a temporary file and renamed into place, so it is either
// whole or absent: its presence is the moment the change is decided. A final path is the
// file itself, never a symbolic link to it: links are written through and stay.
#include "base/file_commit.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "base/directory_listing.h"
#include "base/file_replace.h"
#include "base/halt.h"
#include "base/os_files.h"
#include "base/same_file.h"

namespace ballotix {
namespace {

constexpr std::string_view kJournalHeader = "BALLOTIX COMMIT 1";
constexpr std::string_view kJournalEnd = "END";
constexpr size_t kMaxJournalFiles = 64;
// In place of a temporary file's name: the entry erases its final file.
constexpr std::string_view kEraseMark = "-";

// The journal's operating-system path for a data path as the configuration gives it.
std::string JournalPath(std::string_view dosDataDirectory) {
    std::string name(dosDataDirectory);
    if (!name.empty() && name.back() != '\\' && name.back() != '/') name += '\\';
    name += kCommitJournalName;
    return OsPath(name);
}

// Another node may run in another working directory; the journal names files for all.
bool MakeAbsolute(std::string& osPath) {
    if (!osPath.empty() && osPath[0] == '/') return true;
    char* cwd = getcwd(nullptr, 0);
    if (cwd == nullptr) return false;
    std::string dir(cwd);
    free(cwd);
    if (dir.empty() || dir.back() != '/') dir += '/';
    osPath = dir + osPath;
    return true;
}

bool Exists(const std::string& osPath) {
    struct stat st {};
    return lstat(osPath.c_str(), &st) == 0;
}

// A journal entry is only ever one of our temporary files renamed over its own final file in
// the same directory; anything else in a journal is not followed.
bool IsSoundEntry(const std::string& temp, const std::string& final) {
    if (temp.empty() || final.empty() || temp[0] != '/' || final[0] != '/') return false;
    if (DirectoryOf(temp) != DirectoryOf(final)) return false;
    const std::string tempBase = BaseOf(temp);
    const std::string_view finalOfTemp = FinalNameOfTemp(tempBase);
    return !finalOfTemp.empty() && finalOfTemp == BaseOf(final);
}

struct JournalEntry {
    std::string temp;  // kEraseMark for a file to erase
    std::string final;
    bool Erases() const { return temp == kEraseMark; }
};

// The commit's own view of an entry: its temporary file still held.
struct PendingFile {
    JournalEntry entry;
    HeldTempFile temp;
};

// An erasure names a file of ours by its absolute path, never one of our temporary files.
bool IsSoundErasure(const JournalEntry& e) {
    return e.Erases() && !e.final.empty() && e.final[0] == '/' && e.final.back() != '/' &&
           FinalNameOfTemp(BaseOf(e.final)).empty();
}

bool SameDirectory(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && SameFile(sa, sb);
}

// Erases one file of a decided change, as far as it can: a file that cannot be erased (a
// directory that takes no changes) stays, an orphan, and never holds up the change or the
// next one. Only a regular file or a symbolic link is erased, never a directory. A link goes
// and its target stays: it may be the booth of another board that links it in too, and a
// link left behind would make a later booth of the same name overwrite that target.
void EraseDecided(const std::string& osPath) {
    struct stat st {};
    if (lstat(osPath.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) {
        unlink(osPath.c_str());
    }
}

std::string JournalText(const std::vector<JournalEntry>& entries) {
    std::string text(kJournalHeader);
    text += '\n' + std::to_string(entries.size()) + '\n';
    for (const JournalEntry& e : entries) text += e.temp + '\n' + e.final + '\n';
    text += kJournalEnd;
    text += '\n';
    return text;
}

// False when the text is not a whole journal of sound entries.
bool ParseJournal(const std::string& text, std::vector<JournalEntry>& entries) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        const size_t lf = text.find('\n', at);
        if (lf == std::string::npos) return false;
        lines.push_back(text.substr(at, lf - at));
        at = lf + 1;
    }
    if (lines.size() < 3 || lines.front() != kJournalHeader || lines.back() != kJournalEnd) {
        return false;
    }
    const std::string& countText = lines[1];
    if (countText.empty() || countText.size() > 3 ||
        !std::all_of(countText.begin(), countText.end(),
                     [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    const size_t count = std::stoul(countText);
    if (count > kMaxJournalFiles || lines.size() != 3 + 2 * count) return false;
    for (size_t i = 0; i < count; ++i) {
        JournalEntry e{lines[2 + 2 * i], lines[3 + 2 * i]};
        if (!IsSoundEntry(e.temp, e.final) && !IsSoundErasure(e)) return false;
        entries.push_back(std::move(e));
    }
    return true;
}

// A journal that is no regular file (a FIFO would block the lock holder for good) counts as
// one that cannot be read.
bool ReadWhole(const std::string& osPath, std::string& text) {
    const int fd =
        OpenRetrying(osPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return false;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            return false;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
        if (text.size() > 64 * 1024) break;  // no journal of ours is that long
    }
    close(fd);
    return true;
}

// False with errno set, and the directory in `failed`, when a directory could not be synced.
bool SyncDirectoriesOf(const std::vector<JournalEntry>& entries, std::string& failed) {
    std::vector<std::string> dirs;
    for (const JournalEntry& e : entries) {
        const std::string dir = DirectoryOf(e.final);
        if (std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) dirs.push_back(dir);
    }
    for (const std::string& dir : dirs) {
        if (!SyncDirectory(dir)) {
            failed = dir;
            return false;
        }
    }
    return true;
}

// Why a journal is in the way of a new change, as errno: one that is no regular file
// cannot be followed at all; one that is could not be completed.
int JournalInTheWay(const std::string& journal) {
    struct stat st {};
    if (lstat(journal.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return EACCES;
    return S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFileError;
}

void DiscardTemps(std::vector<PendingFile>& pending) {
    for (PendingFile& p : pending) DiscardTempFile(p.temp);
}

void ReleaseTemps(std::vector<PendingFile>& pending) {
    for (PendingFile& p : pending) ReleaseTempFile(p.temp);
}

// What a commit does with a name: a file written replaces its link's target, an erasure
// removes the name itself.
enum class CommitUse { kWrite, kErase };

// The final path of a file to write or to erase. Returns the DOS error number.
int FinalPathOf(std::string_view dosName, CommitUse use, std::string& path) {
    // OsPath already names an existing file that differs only in case, so the rename
    // replaces that file instead of leaving two.
    path = OsPath(dosName);
    if (path.empty() || path.back() == '/') return 3;
    if (!MakeAbsolute(path)) return DosErrorFromErrno(errno, FileAccess::kWrite);
    if (use == CommitUse::kWrite) {
        const int err = WriteTargetOf(path, path);
        if (err != 0) return err;
        if (!MakeAbsolute(path)) return DosErrorFromErrno(errno, FileAccess::kWrite);
    }
    if (path.find('\n') != std::string::npos) return 3;  // no journal line could hold it
    return 0;
}

// The change, with the operating-system path of what failed (a file, the directory that took no
// temporary file or no sync, the journal) in `failed`.
int CommitChange(std::string_view dosDataDirectory, const std::vector<TextOutFile>& files,
                 const std::vector<std::string>& erasures, std::string& failed) {
    if (files.empty() && erasures.empty()) return 0;
    const std::string journal = JournalPath(dosDataDirectory);
    const std::string dataDir = DirectoryOf(journal);
    failed = journal;
    if (Exists(journal)) {
        errno = JournalInTheWay(journal);
        return 5;
    }

    std::vector<PendingFile> pending;
    for (const TextOutFile& file : files) {
        PendingFile p;
        int err = FinalPathOf(file.dosName, CommitUse::kWrite, p.entry.final);
        failed = p.entry.final.empty() ? OsPath(file.dosName) : p.entry.final;
        // A file that may not be written holds up the whole change before anything is written.
        if (err == 0) err = CheckReplaceable(p.entry.final);
        if (err != 0) return err;
        pending.push_back(std::move(p));
    }
    for (const std::string& name : erasures) {
        PendingFile p;
        p.entry.temp = kEraseMark;
        const int err = FinalPathOf(name, CommitUse::kErase, p.entry.final);
        failed = p.entry.final.empty() ? OsPath(name) : p.entry.final;
        if (err != 0) return err;
        pending.push_back(std::move(p));
    }

    for (size_t i = 0; i < files.size(); ++i) {
        PendingFile& p = pending[i];
        const int err = WriteHeldTempFile(p.entry.final, files[i].data, p.temp);
        if (err != 0) {
            // The directory that took no temporary file (full, or refusing changes).
            failed = DirectoryOf(p.entry.final);
            const int reason = errno;
            DiscardTemps(pending);
            errno = reason;
            return err;
        }
        p.entry.temp = p.temp.path;
    }
    std::vector<JournalEntry> entries;
    for (const PendingFile& p : pending) entries.push_back(p.entry);

    // The temporary files' names must be durable before the journal that names them: a
    // journal whose temporary file is gone counts that file as renamed already.
    if (!SyncDirectoriesOf(entries, failed)) {
        const int err = DosErrorFromErrno(errno, FileAccess::kWrite);
        const int reason = errno;
        DiscardTemps(pending);
        errno = reason;
        return err;
    }
    failed = dataDir;
    HeldTempFile journalTemp;
    int err = WriteHeldTempFile(journal, JournalText(entries), journalTemp);
    if (err == 0 && rename(journalTemp.path.c_str(), journal.c_str()) != 0) {
        err = DosErrorFromErrno(errno, FileAccess::kWrite);
        DiscardTempFile(journalTemp);
    }
    ReleaseTempFile(journalTemp);
    if (err != 0) {
        const int reason = errno;
        DiscardTemps(pending);
        errno = reason;
        return err;
    }
    // A journal that may not survive a power loss decides nothing: the change is called off
    // while no file has been touched.
    if (!SyncDirectory(dataDir)) {
        err = DosErrorFromErrno(errno, FileAccess::kWrite);
        const int reason = errno;
        unlink(journal.c_str());
        DiscardTemps(pending);
        errno = reason;
        return err;
    }

    for (size_t i = 0; i < entries.size(); ++i) {
        // Decided: a refused rename leaves the journal for the next lock holder.
        const JournalEntry& e = entries[i];
        if (e.Erases()) {
            EraseDecided(e.final);
        } else if (rename(e.temp.c_str(), e.final.c_str()) != 0) {
            failed = e.final;
            err = DosErrorFromErrno(errno, FileAccess::kWrite);
            ReleaseTemps(pending);
            return err;
        }
    }
    ReleaseTemps(pending);
    // Renames that may not survive a power loss keep the journal, which does: the change is
    // made, and the next lock holder syncs it again before the journal goes.
    if (!SyncDirectoriesOf(entries, failed)) return DosErrorFromErrno(errno, FileAccess::kWrite);
    unlink(journal.c_str());
    // The change is durable already; a journal that comes back after a power loss names no
    // temporary file any more and is only removed.
    SyncDirectory(dataDir);
    return 0;
}

}  // namespace

int TryCommitTextFiles(std::string_view dosDataDirectory, const std::vector<TextOutFile>& files,
                       const std::vector<std::string>& erasures) {
    std::string failed;
    const int err = CommitChange(dosDataDirectory, files, erasures, failed);
    DropSharedListings();  // files made, renamed and removed
    return err;
}

void CommitTextFiles(std::string_view dosDataDirectory, const std::vector<TextOutFile>& files,
                     const std::vector<std::string>& erasures) {
    std::string failed;
    const int err = CommitChange(dosDataDirectory, files, erasures, failed);
    DropSharedListings();  // files made, renamed and removed
    // Named by what failed: the file that may not be replaced, the directory that is full
    // or takes no changes, the journal that is in the way.
    if (err != 0) RaiseRunError(err, failed, errno);
}

bool RecoverInterruptedCommits(std::string_view dosDataDirectory) {
    const std::string journal = JournalPath(dosDataDirectory);
    const std::string dataDir = DirectoryOf(journal);
    std::string text;
    if (!ReadWhole(journal, text)) {
        // A journal that is there but cannot be read may name any of the temporary files.
        return !Exists(journal);
    }
    // The renames and removals below change directories, and nothing below lists one: what
    // was read of them goes now and is read again when next asked for.
    DropSharedListings();
    std::vector<JournalEntry> entries;
    if (ParseJournal(text, entries)) {
        // A temporary file that is gone was renamed before the crash.
        for (const JournalEntry& e : entries) {
            if (e.Erases()) {
                // Only where this door keeps files: the data directory and its own working
                // directory. Elsewhere the file stays, an orphan at worst.
                const std::string dir = DirectoryOf(e.final);
                if (SameDirectory(dir, dataDir) || SameDirectory(dir, ".")) EraseDecided(e.final);
            } else if (Exists(e.temp) && rename(e.temp.c_str(), e.final.c_str()) != 0) {
                return false;  // tried again by the next lock holder; its files stay
            }
        }
        // Until the renames are durable, the journal is what makes them so after a power loss.
        std::string failed;
        if (!SyncDirectoriesOf(entries, failed)) return false;
    }
    // A journal that is not ours whole (edited by hand) cannot be followed; the files
    // then stay as they are.
    unlink(journal.c_str());
    SyncDirectory(dataDir);  // a journal that comes back is followed again: nothing is lost
    return true;
}

}  // namespace ballotix
