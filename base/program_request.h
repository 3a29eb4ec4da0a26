#pragma once
// What every Linux program answers whatever its own command line: "--help" and "--version".
// Each program looks for them before it reads its arguments as it always has, so an argument
// beginning with "--" never becomes a file name.
#include <string>
#include <vector>

namespace ballotix {

enum class ProgramRequest { kRun, kHelp, kVersion, kUnknownOption };

struct ProgramRequestFound {
    ProgramRequest request = ProgramRequest::kRun;
    std::string option;  // the argument that asked it; empty for kRun
};

// The first argument beginning with "--" decides; without one the program runs.
ProgramRequestFound FindProgramRequest(const std::vector<std::string>& args);

}  // namespace ballotix
