#pragma once
// Small operating-system file helpers shared by the text files and the journaled commits.
#include <sys/types.h>

#include <climits>
#include <cstddef>
#include <string>
#include <string_view>

namespace ballotix {

// The longest path the operating system opens. Paths are handed over whole up to it; only
// texts shown or logged are cut to their widths.
inline constexpr size_t kMaxOsPath = PATH_MAX;

// What reading a whole file gave.
enum class WholeFileRead {
    kRead,
    kOpenFailed,  // it could not be looked at or opened; `error` holds errno
    kNotRegular,  // a FIFO, device, directory or socket: never opened for reading; `error`
                  // holds EISDIR for a directory, else kNotRegularFileError (base/halt.h)
    kTooLarge,    // more than maxBytes: larger than any file of its kind can be
    kReadFailed,  // the read itself failed; `error` holds errno
};
// Opens a regular file of at most maxBytes for reading, by the same rules as ReadRegularFile
// below. Returns the descriptor (blocking again, as any regular file's reads are) with its
// size, or -1 with why and error set.
int OpenRegularFile(const std::string& osPath, size_t maxBytes, WholeFileRead& why, int& error,
                    size_t& size);
// Reads a regular file of at most maxBytes whole. Anything else is refused without blocking:
// the name is looked at first, and the open is non-blocking (and never takes a terminal for
// the controlling one), so a FIFO or device put in its place meanwhile is refused as well
// instead of holding the program up. A file larger than maxBytes is not read at all, so a
// huge file costs neither time nor memory.
WholeFileRead ReadRegularFile(const std::string& osPath, size_t maxBytes, std::string& bytes,
                              int& error);

// The directory part of an operating-system path ("." when there is none).
std::string DirectoryOf(const std::string& osPath);
// The last component of an operating-system path (the whole path when it has no "/").
std::string BaseOf(const std::string& osPath);
// open() again after an interrupting signal.
int OpenRetrying(const char* path, int flags, mode_t mode = 0);
// Writes all of `data`, waiting while a non-blocking descriptor is full; false with errno set
// on failure (ENOSPC for a write of nothing).
bool WriteAll(int fd, std::string_view data);
// fsync of a directory, so renames in it are durable; false with errno set when they cannot
// be made so (EIO among them: the disk lost what it was given). A file system that has no
// sync of a directory at all (it answers EINVAL or ENOTSUP; its renames are as durable as it
// makes them) is not a failure.
bool SyncDirectory(const std::string& dir);

}  // namespace ballotix
