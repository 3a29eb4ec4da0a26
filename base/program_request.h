#pragma once
// What every Linux program answers whatever its own command line: "--help" and "--version".
// Each program looks for them before it reads its arguments as it always has, so an argument
// beginning with "--" never becomes a file name.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ballotix {

enum class ProgramRequest { kRun, kHelp, kVersion, kUnknownOption };

struct ProgramRequestFound {
    ProgramRequest request = ProgramRequest::kRun;
    std::string option;  // the argument that asked it; empty for kRun
};

// The first argument beginning with "--" decides; without one the program runs.
ProgramRequestFound FindProgramRequest(const std::vector<std::string>& args);

// Answers the request the arguments hold: the usage or "program version" on standard output
// (exit code 0), an unknown "--" option refused on standard error (unknownOptionExit).
// Empty when the program runs.
std::optional<int> AnswerProgramRequest(const std::vector<std::string>& args,
                                        std::string_view program, std::string_view usage,
                                        int unknownOptionExit);

}  // namespace ballotix
