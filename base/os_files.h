#pragma once
// Small operating-system file helpers shared by the text files and the journaled commits.
#include <sys/types.h>

#include <string>
#include <string_view>

namespace ballotix {

// The directory part of an operating-system path ("." when there is none).
std::string DirectoryOf(const std::string& osPath);
// open() again after an interrupting signal.
int OpenRetrying(const char* path, int flags, mode_t mode = 0);
// Writes all of `data`; false with errno set on failure (ENOSPC for a write of nothing).
bool WriteAll(int fd, std::string_view data);
// fsync of a directory, so renames in it are durable. Some file systems refuse to sync a
// directory; the renames stand regardless, so a failure is not reported.
void SyncDirectory(const std::string& dir);

}  // namespace ballotix
