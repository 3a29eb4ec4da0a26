#pragma once
// A child program run with the caller's port suspended.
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
// Runs the program at path (never searched for, never through a shell) with these arguments
// after its name, on the local console in cooked mode, and waits for its end. Returns the DOS
// error number of a failed start, 0 otherwise.
int RunProgram(Terminal& t, const std::string& path, const std::vector<std::string>& args);

}  // namespace ballotix
