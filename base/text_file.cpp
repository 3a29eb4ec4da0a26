#include "base/text_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/directory_listing.h"
#include "base/file_commit.h"
#include "base/file_replace.h"
#include "base/halt.h"
#include "base/number_reader.h"
#include "base/os_files.h"

namespace ballotix {

namespace {

constexpr char kEndOfFileChar = 26;
constexpr int kAccessDenied = 5;
constexpr int kDiskReadError = 100;

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

// The entry of a directory whose name equals `name` without regard to case; empty when there
// is none. Among several, the first in byte order, so the choice does not depend on the
// order in which the file system lists them.
std::string FindIgnoringCase(const std::string& dir, std::string_view name) {
    std::string best;
    ListDirectory(dir, [&](const DirectoryEntry& e) {
        if (SameIgnoringCase(e.name, name) && (best.empty() || e.name < best)) best = e.name;
    });
    return best;
}

bool IsDirectory(const std::string& osPath) {
    struct stat st {};
    return stat(osPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// DOS tells a missing file (2) from a missing directory on its path (3).
int DosErrorForName(int err, const std::string& osPath, FileAccess access) {
    if (err == ENOENT && !IsDirectory(DirectoryOf(osPath))) return 3;
    return DosErrorFromErrno(err, access);
}

// DOS wildcard match of one name component: "*" any run of characters, "?" any one, letters
// without regard to case. A pattern ending in ".*" also matches a name without extension.
bool WildcardMatch(std::string_view pattern, std::string_view name) {
    size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    if (p == pattern.size()) return true;
    return pattern.substr(p) == ".*" && name.find('.') == std::string_view::npos;
}

bool IsRegularFile(const std::string& osPath) {
    struct stat st {};
    return stat(osPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string OsPath(std::string_view dosName) {
    std::string path(dosName);
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    std::string out;
    size_t i = 0;
    if (!path.empty() && path[0] == '/') {
        out.push_back('/');
        i = 1;
    }
    // Once a component is missing under every case, nothing below it can exist.
    bool lookUp = true;
    while (i < path.size()) {
        size_t end = path.find('/', i);
        if (end == std::string::npos) end = path.size();
        const std::string component = path.substr(i, end - i);
        if (!component.empty()) {
            std::string candidate = out + component;
            struct stat st {};
            if (lookUp && component != "." && component != ".." &&
                lstat(candidate.c_str(), &st) != 0) {
                const std::string match = FindIgnoringCase(out, component);
                if (match.empty()) {
                    lookUp = false;
                } else {
                    candidate = out + match;
                }
            }
            out = std::move(candidate);
        }
        if (end < path.size()) out += '/';
        i = end + 1;
    }
    return out;
}

bool FileExists(std::string_view dosName) {
    if (dosName.empty()) return false;
    const size_t sep = dosName.find_last_of("\\/");
    const std::string_view last = sep == std::string_view::npos ? dosName : dosName.substr(sep + 1);
    if (last.find_first_of("*?") == std::string_view::npos) return IsRegularFile(OsPath(dosName));

    std::string dir = sep == std::string_view::npos ? "." : OsPath(dosName.substr(0, sep + 1));
    if (dir.empty()) dir.push_back('.');
    if (dir.back() != '/') dir += '/';
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return false;
    bool found = false;
    while (const dirent* e = readdir(d)) {
        // Dot files are Linux's hidden files (our own temporary files among them), which a
        // DOS search for ordinary files does not find either.
        if (e->d_name[0] == '.' && last[0] != '.') continue;
        if (WildcardMatch(last, e->d_name) && IsRegularFile(dir + e->d_name)) {
            found = true;
            break;
        }
    }
    closedir(d);
    return found;
}

bool FileAbsent(std::string_view dosName) {
    if (dosName.empty()) return false;
    struct stat st {};
    return lstat(OsPath(dosName).c_str(), &st) != 0 && errno == ENOENT;
}

int OpenTextIn(TextInFile& file, std::string_view dosName, size_t maxBytes) {
    file = TextInFile{};
    file.osPath = OsPath(dosName);
    std::string data;
    int err = 0;
    switch (ReadRegularFile(file.osPath, maxBytes, data, err)) {
        case WholeFileRead::kRead:
            break;
        case WholeFileRead::kOpenFailed:
            return DosErrorForName(err, file.osPath, FileAccess::kRead);
        case WholeFileRead::kNotRegular:
            errno = err;
            return kAccessDenied;
        case WholeFileRead::kTooLarge:
            RaiseRunError(kDiskReadError, file.osPath, EFBIG);
        case WholeFileRead::kReadFailed:
            RaiseRunError(kDiskReadError, file.osPath, err);
    }
    // A DOS text file ends at its first end-of-file character; editors put one at the end.
    const size_t eof = data.find(kEndOfFileChar);
    if (eof != std::string::npos) data.resize(eof);
    file.data = std::move(data);
    return 0;
}

void OpenTextInOrFail(TextInFile& file, std::string_view dosName, size_t maxBytes) {
    const int err = OpenTextIn(file, dosName, maxBytes);
    // errno still holds the reason the open failed.
    if (err != 0) RaiseRunError(err, file.osPath, errno);
}

bool AtEof(const TextInFile& file) {
    return file.pos >= file.data.size();
}

std::string ReadTextLine(TextInFile& file, size_t maxLen) {
    if (AtEof(file)) return {};
    const size_t lf = file.data.find('\n', file.pos);
    size_t end = lf == std::string::npos ? file.data.size() : lf;
    const size_t next = lf == std::string::npos ? file.data.size() : lf + 1;
    if (lf != std::string::npos && end > file.pos && file.data[end - 1] == '\r') --end;
    const size_t length = end - file.pos;
    std::string line = file.data.substr(file.pos, length < maxLen ? length : maxLen);
    file.pos = next;
    return line;
}

void SkipLines(TextInFile& file, int n) {
    for (int i = 0; i < n && !AtEof(file); ++i) {
        const size_t lf = file.data.find('\n', file.pos);
        file.pos = lf == std::string::npos ? file.data.size() : lf + 1;
    }
}

int32_t ReadNumber(TextInFile& file, int32_t minValue, int32_t maxValue) {
    const auto value = TryReadNumber(file, minValue, maxValue);
    if (!value) RaiseRunError(106, file.osPath, 0);
    return *value;
}

std::optional<int32_t> TryReadNumber(TextInFile& file, int32_t minValue, int32_t maxValue) {
    const std::string_view separators(" \t\r\n");
    const size_t start = file.data.find_first_not_of(separators, file.pos);
    if (start == std::string::npos) {
        file.pos = file.data.size();
        return 0;
    }
    size_t end = file.data.find_first_of(separators, start);
    if (end == std::string::npos) end = file.data.size();
    const auto value = ParseNumberToken(std::string_view(file.data).substr(start, end - start),
                                        minValue, maxValue);
    if (!value) return std::nullopt;
    file.pos = end;
    // The rest of the number's line is a comment as far as the reader is concerned.
    if (file.pos < file.data.size() && file.data[file.pos] != '\n') {
        const size_t lf = file.data.find('\n', file.pos);
        file.pos = lf == std::string::npos ? file.data.size() : lf;
    }
    if (file.pos < file.data.size()) ++file.pos;
    return *value;
}

bool ReadTextChar(TextInFile& file, char& ch) {
    if (AtEof(file)) return false;
    ch = file.data[file.pos++];
    return true;
}

void WriteText(TextOutFile& file, std::string_view text) {
    file.data.append(text);
}

void WriteTextLine(TextOutFile& file, std::string_view line) {
    file.data.append(line);
    file.data.append("\r\n");
}

int TryCommitTextFile(const TextOutFile& file) {
    // OsPath already names an existing file that differs only in case, so the rename below
    // replaces that file instead of leaving two.
    std::string target = OsPath(file.dosName);
    if (target.empty() || target.back() == '/') return 3;
    int err = WriteTargetOf(target, target);
    if (err == 0) err = CheckReplaceable(target);
    HeldTempFile temp;
    if (err == 0) err = WriteHeldTempFile(target, file.data, temp);
    if (err != 0) return err;
    const int renamed = rename(temp.path.c_str(), target.c_str());
    const int renameErr = errno;
    DropSharedListings();
    if (renamed != 0) {
        DiscardTempFile(temp);
        return DosErrorFromErrno(renameErr, FileAccess::kWrite);
    }
    ReleaseTempFile(temp);
    // The new file is in place, whole, but may not survive a power loss: that is reported.
    if (!SyncDirectory(DirectoryOf(target))) return DosErrorFromErrno(errno, FileAccess::kWrite);
    return 0;
}

void CommitTextFile(const TextOutFile& file) {
    const int err = TryCommitTextFile(file);
    if (err == 0) return;
    const int reason = errno;  // before OsPath looks the name up
    RaiseRunError(err, OsPath(file.dosName), reason);
}

int AppendToTextFile(std::string_view dosName, std::string_view text, MissingFile missing) {
    const std::string path = OsPath(dosName);
    // Read access too: the tail is searched for an end-of-file character.
    int flags = O_RDWR | O_APPEND | O_CLOEXEC;
    if (missing == MissingFile::kCreate) flags |= O_CREAT;
    const int fd = OpenRetrying(path.c_str(), flags, 0666);
    if (missing == MissingFile::kCreate) DropSharedListings();  // it may be a new file
    if (fd < 0) return DosErrorForName(errno, path, FileAccess::kWrite);
    const auto fail = [&](int err, FileAccess access) {
        close(fd);
        return DosErrorFromErrno(err, access);
    };
    struct stat st {};
    if (fstat(fd, &st) != 0) return fail(errno, FileAccess::kRead);
    const off_t tailStart = st.st_size > 128 ? st.st_size - 128 : 0;
    char tail[128];
    ssize_t got;
    do {
        got = pread(fd, tail, sizeof tail, tailStart);
    } while (got < 0 && errno == EINTR);
    if (got < 0) return fail(errno, FileAccess::kRead);
    const void* eof = std::memchr(tail, kEndOfFileChar, static_cast<size_t>(got));
    if (eof != nullptr) {
        const off_t cut = tailStart + (static_cast<const char*>(eof) - tail);
        if (ftruncate(fd, cut) != 0) return fail(errno, FileAccess::kWrite);
    }
    if (!WriteAll(fd, text)) return fail(errno, FileAccess::kWrite);
    if (close(fd) != 0) return DosErrorFromErrno(errno, FileAccess::kWrite);
    return 0;
}

int EraseFile(std::string_view dosName) {
    const std::string path = OsPath(dosName);
    const int removed = unlink(path.c_str());
    const int err = errno;
    DropSharedListings();
    if (removed != 0) return DosErrorForName(err, path, FileAccess::kWrite);
    return 0;
}

}  // namespace ballotix
