#include "base/halt.h"

#include <cerrno>

namespace ballotix {

void Halt(int code) {
    throw ProgramHalt{code};
}

void RaiseRunError(int number) {
    throw RunError{number};
}

int DosErrorFromErrno(int err, bool writing) {
    switch (err) {
        case ENOENT:
            return 2;
        case ENOTDIR:
        case ENAMETOOLONG:
            return 3;
        case EMFILE:
        case ENFILE:
            return 4;
        case EACCES:
        case EPERM:
        case EISDIR:
            return 5;
        case EBADF:
            return 6;
        case EROFS:
            return 150;
        case ENOSPC:
            return 101;
        default:
            // EIO and everything without a DOS counterpart: the run time's disk error.
            return writing ? 101 : 100;
    }
}

}  // namespace ballotix
