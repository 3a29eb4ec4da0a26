#pragma once
// The only two ways a program of this package ends early. Both are thrown and caught only by
// main() (and by the test harness), which then runs the exit procedure and returns the code.

namespace ballotix {

// An orderly end with an exit code (normal quit, AbortSession, watchdog, ...).
struct ProgramHalt {
    int code;
};

// A run-time error: 2 file not found, 100 read error, 101 write error, 106 bad number, ...
struct RunError {
    int number;
};

[[noreturn]] void Halt(int code);
[[noreturn]] void RaiseRunError(int number);

// DOS error number for an errno value; `writing` picks 101 over 100 for EIO.
int DosErrorFromErrno(int err, bool writing);

}  // namespace ballotix
