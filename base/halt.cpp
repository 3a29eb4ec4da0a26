#include "base/halt.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ballotix {

namespace {

// The errno a DOS file error stands for when the throw site could not keep the real one.
int TypicalErrno(int number) {
    switch (number) {
        case 2:
        case 3:
            return ENOENT;
        case 4:
            return EMFILE;
        case 5:
            return EACCES;
        case 6:
            return EBADF;
        case 100:
        case 101:
            return EIO;
        case 150:
            return EROFS;
        default:
            return 0;
    }
}

std::string Absolute(std::string_view path) {
    if (path.empty() || path.front() == '/') return std::string(path);
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) == nullptr) return std::string(path);
    std::string whole(cwd);
    if (path == ".") return whole;
    if (whole.back() != '/') whole += '/';
    if (path.starts_with("./")) path.remove_prefix(2);
    return whole + std::string(path);
}

}  // namespace

void Halt(int code) {
    throw ProgramHalt{code};
}

void RaiseRunError(int number) {
    throw RunError{number, {}, 0};
}

void RaiseRunError(int number, std::string_view path, int osError) {
    throw RunError{number, Absolute(path), osError};
}

int DosErrorFromErrno(int err, FileAccess access) {
    errno = err;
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
        case kNotRegularFileError:
            return 5;
        case EBADF:
            return 6;
        case EROFS:
            return 150;
        case ENOSPC:
            return 101;
        default:
            // EIO and everything without a DOS counterpart: the run time's disk error.
            return access == FileAccess::kWrite ? 101 : 100;
    }
}

std::string SystemErrorText(int osError) {
    if (osError == kNotRegularFileError) return "not a regular file";
    // strerror's buffer may be reused by the next call; the text is copied at once.
    return std::string(std::strerror(osError));
}

std::string RunErrorReason(const RunError& error) {
    const int osError = error.osError != 0 ? error.osError : TypicalErrno(error.number);
    return osError != 0 ? SystemErrorText(osError) : std::string();
}

std::string RunErrorDetail(const RunError& error, std::string_view numberText) {
    // Without a file the number's usual reason says nothing the report does not say already.
    if (error.path.empty()) return error.osError != 0 ? SystemErrorText(error.osError) : "";
    const std::string reason =
        RunErrorReason(error).empty() ? std::string(numberText) : RunErrorReason(error);
    return reason.empty() ? error.path : error.path + ": " + reason;
}

}  // namespace ballotix
