#pragma once
// The only two ways a program of this package ends early. Both are thrown and caught only by
// main() (and by the test harness), which then runs the exit procedure and returns the code.
#include <string>
#include <string_view>

namespace ballotix {

// An orderly end with an exit code (normal quit, AbortSession, watchdog, ...).
struct ProgramHalt {
    int code;
};

// A run-time error: 2 file not found, 100 read error, 101 write error, 106 bad number, ...
// With the file it concerns and the system's errno where the throw site knows them, so the
// report can say which file failed and why.
struct RunError {
    int number;
    std::string path;  // the operating-system path; empty when no file is concerned
    int osError = 0;   // errno of the failure; 0 when none is known
};

[[noreturn]] void Halt(int code);
[[noreturn]] void RaiseRunError(int number);
// A relative path is named from the current directory, so the report says where it is.
[[noreturn]] void RaiseRunError(int number, std::string_view path, int osError);

// A reason of the program's own, carried where an errno is (every errno is positive): the
// name is there but is no regular file (a FIFO, a device, a socket), which no file operation
// of the programs opens or replaces. SystemErrorText says it as "not a regular file"; as a
// DOS error it is 5, access denied.
inline constexpr int kNotRegularFileError = -1;

// What a failed file operation was doing: for EIO a write gives 101, a read 100.
enum class FileAccess { kRead, kWrite };
// DOS error number for an errno value. Leaves errno set to err, so a caller that returns the
// number keeps the reason for whoever raises it.
int DosErrorFromErrno(int err, FileAccess access);

// The system's own text for an errno value ("No space left on device").
std::string SystemErrorText(int osError);
// Why the error happened, as the system says it: the errno's text when known, else the text
// of the errno that the DOS file error usually stands for; empty when there is none (a
// number that is not a file error, 106 among them).
std::string RunErrorReason(const RunError& error);
// The line that names what failed: "path: reason" (the reason being numberText, the error
// table's text, when the system gives none), or without a path the system's reason alone;
// empty when neither a path nor an errno is known.
std::string RunErrorDetail(const RunError& error, std::string_view numberText);

}  // namespace ballotix
