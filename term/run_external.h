#pragma once
// A child program run with the caller's port suspended and the local console cooked.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "term/terminal.h"

namespace ballotix {

// What RunExternal starts: the named program with its parameters, or the SysOp's shell (the
// name and parameters are then not used).
enum class ExternalProgram { kNamed, kShell };
// Runs a child program with the port suspended and the local console in cooked mode.
// Returns the DOS error number of a failed start, 0 otherwise.
int RunExternal(Terminal& t, int16_t channel, ExternalProgram which, std::string_view program,
                std::string_view parameters);

// A child program, never started through a shell: the file at path, looked for on PATH only
// with kSearchPath, with args after its name.
enum class ProgramSearch { kExactPath, kSearchPath };
// Its standard error when there is no local console: nothing (the program's own may be the
// caller's line), or the program's own.
enum class HeadlessErrors { kDiscarded, kInherited };
struct ChildProgram {
    std::string path;
    ProgramSearch search = ProgramSearch::kExactPath;
    std::vector<std::string> args;
    HeadlessErrors headlessErrors = HeadlessErrors::kDiscarded;
};
// No caller's line to suspend (a program that has none, such as bxsetup).
constexpr int16_t kNoCallerChannel = 0;
// The one way a child program runs: the caller's port on channel suspended while it runs
// (unless LocalMode or the channel is not open), the local console in cooked mode as its
// standard files (headless: /dev/null), the terminal taken back afterwards; waits for its
// end. Returns the DOS error number of a failed start, 0 otherwise.
int RunChildProgram(Terminal& t, int16_t channel, const ChildProgram& program);

}  // namespace ballotix
