#include "base/os_files.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "base/halt.h"

namespace ballotix {

namespace {

// How long a write waits at a time for a full descriptor to take more.
constexpr int kFullWaitMs = 100;

}  // namespace

std::string DirectoryOf(const std::string& osPath) {
    const size_t slash = osPath.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return osPath.substr(0, slash);
}

std::string BaseOf(const std::string& osPath) {
    const size_t slash = osPath.rfind('/');
    return slash == std::string::npos ? osPath : osPath.substr(slash + 1);
}

int OpenRetrying(const char* path, int flags, mode_t mode) {
    int fd;
    do {
        fd = open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int OpenRegularFile(const std::string& osPath, size_t maxBytes, WholeFileRead& why, int& error,
                    size_t& size) {
    error = 0;
    size = 0;
    // Looked at before it is opened: opening a device can itself do things (a tape rewinds,
    // a modem line is raised), and a FIFO would wait for a writer.
    struct stat st {};
    if (stat(osPath.c_str(), &st) != 0) {
        error = errno;
        why = WholeFileRead::kOpenFailed;
        return -1;
    }
    const auto refused = [&](const struct stat& seen) {
        if (!S_ISREG(seen.st_mode)) {
            error = S_ISDIR(seen.st_mode) ? EISDIR : kNotRegularFileError;
            why = WholeFileRead::kNotRegular;
            return true;
        }
        if (static_cast<uintmax_t>(seen.st_size) > maxBytes) {
            why = WholeFileRead::kTooLarge;
            return true;
        }
        return false;
    };
    if (refused(st)) return -1;

    const int fd = OpenRetrying(osPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        why = WholeFileRead::kOpenFailed;
        return -1;
    }
    // The name may have been replaced between the look and the open.
    if (fstat(fd, &st) != 0) {
        error = errno;
        why = WholeFileRead::kReadFailed;
        close(fd);
        return -1;
    }
    if (refused(st)) {
        close(fd);
        return -1;
    }
    // A regular file never blocks; reads go on as ordinary blocking ones.
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    why = WholeFileRead::kRead;
    size = static_cast<size_t>(st.st_size);
    return fd;
}

WholeFileRead ReadRegularFile(const std::string& osPath, size_t maxBytes, std::string& bytes,
                              int& error) {
    bytes.clear();
    WholeFileRead why = WholeFileRead::kRead;
    size_t size = 0;
    const int fd = OpenRegularFile(osPath, maxBytes, why, error, size);
    if (fd < 0) return why;
    const auto refuse = [fd](WholeFileRead reason) {
        close(fd);
        return reason;
    };

    // One read more than the bound finds a file that grew past it meanwhile.
    const size_t limit = maxBytes < SIZE_MAX ? maxBytes + 1 : maxBytes;
    size_t capacity = size + 1;
    if (capacity < 4096) capacity = 4096;
    if (capacity > limit) capacity = limit;
    bytes.resize(capacity);
    size_t length = 0;
    for (;;) {
        if (length == bytes.size()) {
            if (length >= limit) break;
            bytes.resize(bytes.size() > limit / 2 ? limit : bytes.size() * 2);
        }
        const ssize_t n = read(fd, bytes.data() + length, bytes.size() - length);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            bytes.clear();
            return refuse(WholeFileRead::kReadFailed);
        }
        if (n == 0) break;
        length += static_cast<size_t>(n);
    }
    close(fd);
    bytes.resize(length);
    if (length > maxBytes) {
        bytes.clear();
        return WholeFileRead::kTooLarge;
    }
    return WholeFileRead::kRead;
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                // A non-blocking descriptor (a terminal) that is full: wait until it takes more.
                pollfd p{fd, POLLOUT, 0};
                poll(&p, 1, kFullWaitMs);
                continue;
            }
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool SyncDirectory(const std::string& dir) {
    const int fd = OpenRetrying(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int synced;
    do {
        synced = fsync(fd);
    } while (synced != 0 && errno == EINTR);
    const int err = errno;
    close(fd);
    if (synced == 0 || err == EINVAL || err == ENOTSUP || err == EOPNOTSUPP) return true;
    errno = err;
    return false;
}

}  // namespace ballotix
