#pragma once
// Whether two names or descriptors lead to one file: the same device for terminals and other
// character devices (two nodes, or /dev/tty and the terminal it stands for, are one line),
// else the same file of the same file system.
#include <sys/stat.h>

#include <string>

namespace ballotix {

// Two files as stat() or fstat() described them.
bool SameFile(const struct stat& a, const struct stat& b);
// Two descriptors: the same file, device or socket.
bool SameOpenFile(int a, int b);
// A descriptor and a name: whether the descriptor is the file or device the name leads to.
// The name is only looked at, never opened (opening a serial line raises its modem lines).
bool OpenFileIsPath(int fd, const std::string& path);

}  // namespace ballotix
