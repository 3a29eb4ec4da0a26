/*
 * Passes a command line to the system shell with both output streams redirected to files in a
 * fresh temporary directory, then reads the files back and deletes that directory.
 */
#include "tests/harness/program_run.h"

#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace ballotix::test {

namespace {

namespace fs = std::filesystem;

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

ProgramRun RunProgram(const std::string& program, const std::string& args) {
    std::string streams = (fs::temp_directory_path() / "bx-streams-XXXXXX").string();
    if (mkdtemp(streams.data()) == nullptr) return {};
    const std::string out = streams + "/out";
    const std::string err = streams + "/err";
    const std::string command =
        "'" + program + "' " + args + " >'" + out + "' 2>'" + err + "' </dev/null";
    const int status = std::system(command.c_str());
    ProgramRun run;
    // exitCode keeps its -1 when system() fails or the status is not a normal exit, so a code of 0
    // or more is a real exit status.
    if (status != -1 && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    run.out = ReadWhole(out);
    run.err = ReadWhole(err);
    std::error_code ignored;
    fs::remove_all(streams, ignored);
    return run;
}

}  // namespace ballotix::test
