#pragma once
// One of the built programs run as a shell would run it, with what it printed.
#include <string>

namespace ballotix::test {

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs `program` with `args` (shell words) in the current directory, standard input empty.
// Its streams land in a directory of their own, so the current one shows only what the
// program wrote.
ProgramRun RunProgram(const std::string& program, const std::string& args);

}  // namespace ballotix::test
