#include "base/program_request.h"

namespace ballotix {

ProgramRequestFound FindProgramRequest(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (!arg.starts_with("--")) continue;
        if (arg == "--help") return {ProgramRequest::kHelp, arg};
        if (arg == "--version") return {ProgramRequest::kVersion, arg};
        return {ProgramRequest::kUnknownOption, arg};
    }
    return {};
}

}  // namespace ballotix
