#include "base/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

#include "base/directory_listing.h"
#include "base/halt.h"
#include "base/os_files.h"
#include "base/same_file.h"
#include "base/text_file.h"

namespace ballotix {
namespace {

// As the kernel: a chain of links longer than this is taken for a loop.
constexpr int kMaxLinkHops = 40;
// A sweep may take a temporary file between its creation and its writer's lock; the writer
// then simply makes another.
constexpr int kTempCreateAttempts = 4;

std::string InDirectory(const std::string& dir, std::string_view name) {
    std::string path = dir == "/" ? std::string("/") : dir + "/";
    path.append(name);
    return path;
}

// The text of a symbolic link; false with errno set (EINVAL: no link) on failure.
bool ReadLink(const std::string& path, std::string& link) {
    char buffer[1024];
    ssize_t n = readlink(path.c_str(), buffer, sizeof buffer);
    if (n < 0) return false;
    if (static_cast<size_t>(n) < sizeof buffer) {
        link.assign(buffer, static_cast<size_t>(n));
        return true;
    }
    for (size_t size = 2 * sizeof buffer;; size *= 2) {
        link.resize(size);
        n = readlink(path.c_str(), link.data(), size);
        if (n < 0) return false;
        if (static_cast<size_t>(n) < size) {
            link.resize(static_cast<size_t>(n));
            return true;
        }
    }
}

mode_t NewFileMode() {
    // umask can only be read by setting it; the programs are single-threaded.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Creates the temporary file and takes its lock. Returns the descriptor, or -1 with errno set.
int CreateLockedTemp(const std::string& target, std::string& path) {
    std::string hidden(1, '.');
    hidden += BaseOf(target);
    hidden += kTempFileMark;
    hidden += "XXXXXX";
    const std::string pattern = InDirectory(DirectoryOf(target), hidden);
    for (int attempt = 0; attempt < kTempCreateAttempts; ++attempt) {
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        const int fd = mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) return -1;
        DropSharedListings();
        int locked;
        do {
            locked = flock(fd, LOCK_EX);
        } while (locked != 0 && errno == EINTR);
        struct stat st {};
        if (locked == 0 && fstat(fd, &st) == 0) {
            if (st.st_nlink > 0) {
                path = name.data();
                return fd;
            }
            close(fd);
            continue;
        }
        const int err = errno;
        close(fd);
        unlink(name.data());
        errno = err;
        return -1;
    }
    errno = EEXIST;
    return -1;
}

// Removes one left-over temporary file, unless it is no regular file or its writer still
// holds it.
void RemoveIfLeftOver(const std::string& path) {
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = OpenRetrying(path.c_str(), O_RDONLY | kFlags);
    // A file of a write-only mode is still locked and removed: flock needs no read access.
    if (fd < 0 && errno == EACCES) fd = OpenRetrying(path.c_str(), O_WRONLY | kFlags);
    if (fd < 0) return;
    struct stat held {};
    struct stat now {};
    if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        lstat(path.c_str(), &now) == 0 && SameFile(now, held)) {
        unlink(path.c_str());
        DropSharedListings();
    }
    close(fd);
}

// The temporary files of directory entries the filter accepts, and the names of accepted
// entries that may be symbolic links.
void ScanDirectory(const std::string& dir, const FinalNameFilter& belongs,
                   std::vector<std::string>& temps, std::vector<std::string>* links) {
    ListDirectory(dir, [&](const DirectoryEntry& e) {
        const std::string_view name(e.name);
        const std::string_view final = FinalNameOfTemp(name);
        if (!final.empty()) {
            if (belongs(final)) temps.emplace_back(name);
        } else if (links != nullptr && (e.type == DT_LNK || e.type == DT_UNKNOWN) &&
                   belongs(name)) {
            links->emplace_back(name);
        }
    });
}

}  // namespace

std::string_view FinalNameOfTemp(std::string_view name) {
    const size_t tail = kTempFileMark.size() + kTempFileSuffixLength;
    if (name.size() <= tail + 1 || name[0] != '.') return {};
    if (name.substr(name.size() - tail, kTempFileMark.size()) != kTempFileMark) return {};
    return name.substr(1, name.size() - tail - 1);
}

int WriteTargetOf(const std::string& osPath, std::string& target) {
    std::string path = osPath;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        std::string link;
        // No link (or nothing there, or a path that cannot be looked at): the path itself,
        // and what follows reports whatever stands in the way.
        if (!ReadLink(path, link)) {
            target = std::move(path);
            return 0;
        }
        if (link.empty()) {
            errno = ENOENT;
            return 3;
        }
        path = link[0] == '/' ? link : InDirectory(DirectoryOf(path), link);
    }
    errno = ELOOP;
    return 3;
}

int CheckReplaceable(const std::string& target) {
    struct stat st {};
    // A file that is not there is created; a directory that is missing or shut is reported
    // when the temporary file cannot be made.
    if (stat(target.c_str(), &st) != 0) return 0;
    // errno carries the reason to whoever reports the refusal.
    if (!S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFileError;
        return 5;
    }
    if ((st.st_mode & 0222) == 0) {
        errno = EACCES;
        return 5;
    }
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        return DosErrorFromErrno(errno, FileAccess::kWrite);
    }
    return 0;
}

int WriteHeldTempFile(const std::string& target, std::string_view data, HeldTempFile& temp) {
    struct stat old {};
    const bool replaces = stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    // Nothing more than the old file allowed: no set-id bits on a data file.
    mode_t mode = replaces ? old.st_mode & 0777 : NewFileMode();

    const int fd = CreateLockedTemp(target, temp.path);
    // A missing directory cannot hold the file: DOS says "path not found".
    if (fd < 0) return errno == ENOENT ? 3 : DosErrorFromErrno(errno, FileAccess::kWrite);
    temp.fd = fd;
    const auto fail = [&](int err) {
        DiscardTempFile(temp);
        return DosErrorFromErrno(err, FileAccess::kWrite);
    };
    if (!WriteAll(fd, data)) return fail(errno);
    struct stat now {};
    if (fstat(fd, &now) != 0) return fail(errno);
    if (replaces && now.st_gid != old.st_gid &&
        fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
        // The old group cannot be kept: the new one gets nothing, rather than what the old
        // group had.
        mode &= ~static_cast<mode_t>(0070);
    }
    if (fchmod(fd, mode) != 0) return fail(errno);
    if (fsync(fd) != 0) return fail(errno);
    return 0;
}

void DiscardTempFile(HeldTempFile& temp) {
    if (!temp.path.empty()) {
        unlink(temp.path.c_str());
        DropSharedListings();
    }
    ReleaseTempFile(temp);
    temp.path.clear();
}

void ReleaseTempFile(HeldTempFile& temp) {
    if (temp.fd >= 0) close(temp.fd);
    temp.fd = -1;
}

void RemoveLeftOverTemps(const std::string& osDir, const FinalNameFilter& belongs) {
    std::vector<std::string> temps;
    std::vector<std::string> links;
    ScanDirectory(osDir, belongs, temps, &links);
    for (const std::string& name : temps) RemoveIfLeftOver(InDirectory(osDir, name));
    // Many links may point into one directory: it is read once for all their targets.
    std::map<std::string, std::set<std::string, std::less<>>> targetsByDirectory;
    for (const std::string& name : links) {
        const std::string path = InDirectory(osDir, name);
        std::string target;
        if (WriteTargetOf(path, target) != 0 || target == path) continue;
        targetsByDirectory[DirectoryOf(target)].insert(BaseOf(target));
    }
    for (const auto& entry : targetsByDirectory) {
        const std::string& targetDir = entry.first;
        const std::set<std::string, std::less<>>& names = entry.second;
        std::vector<std::string> beside;
        ScanDirectory(
            targetDir, [&](std::string_view final) { return names.count(final) > 0; }, beside,
            nullptr);
        for (const std::string& temp : beside) RemoveIfLeftOver(InDirectory(targetDir, temp));
    }
}

void RemoveLeftOverTempsOf(std::string_view dosName) {
    const std::string path = OsPath(dosName);
    if (path.empty() || path.back() == '/') return;
    const std::string name = BaseOf(path);
    RemoveLeftOverTemps(DirectoryOf(path), [&](std::string_view final) { return final == name; });
}

}  // namespace ballotix
