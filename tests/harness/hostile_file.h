#pragma once
// Things that are no files, put where a program expects one: a FIFO no one writes into, a
// directory, a link to /dev/zero, and a huge sparse file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace ballotix::test {

enum class HostileFile { kFifo, kDirectory, kLinkToDevZero, kHuge };

inline constexpr off_t kHugeFileBytes = off_t{300} * 1024 * 1024;

// Replaces whatever is at path. The huge file is sparse but for firstLine, so a reader that
// took it whole would hold it all. False when it could not be made.
inline bool MakeHostileFile(const std::string& path, HostileFile kind,
                            std::string_view firstLine = "X\r\n") {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
    switch (kind) {
        case HostileFile::kFifo:
            return mkfifo(path.c_str(), 0644) == 0;
        case HostileFile::kDirectory:
            return mkdir(path.c_str(), 0755) == 0;
        case HostileFile::kLinkToDevZero:
            return symlink("/dev/zero", path.c_str()) == 0;
        case HostileFile::kHuge: {
            const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0) return false;
            const bool made = write(fd, firstLine.data(), firstLine.size()) ==
                                  static_cast<ssize_t>(firstLine.size()) &&
                              ftruncate(fd, kHugeFileBytes) == 0;
            close(fd);
            return made;
        }
    }
    return false;
}

}  // namespace ballotix::test
