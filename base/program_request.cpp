/*
 * Scans the arguments and answers a "--" request on the spot; an exit code tells the caller to
 * stop, an empty result to carry on.
 */
#include "base/program_request.h"

#include <cstdio>

namespace ballotix {

ProgramRequestFound FindProgramRequest(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (!arg.starts_with("--")) continue;
        if (arg == "--help") return {ProgramRequest::kHelp, arg};
        if (arg == "--version") return {ProgramRequest::kVersion, arg};
        // Ends the scan at once, so "--foo --help" is refused for "--foo" and no help is shown. A
        // bare "--" lands here too.
        return {ProgramRequest::kUnknownOption, arg};
    }
    return {};
}

std::optional<int> AnswerProgramRequest(const std::vector<std::string>& args,
                                        std::string_view program, std::string_view usage,
                                        int unknownOptionExit) {
    const ProgramRequestFound found = FindProgramRequest(args);
    // A string_view need not end in a zero byte, which %s relies on, so the name is copied; usage
    // is written by its length instead.
    const std::string name(program);
    switch (found.request) {
        case ProgramRequest::kHelp:
            std::fwrite(usage.data(), 1, usage.size(), stdout);
            return 0;
        case ProgramRequest::kVersion:
            std::printf("%s %s\n", name.c_str(), BALLOTIX_VERSION);
            return 0;
        case ProgramRequest::kUnknownOption:
            std::fprintf(stderr, "%s: unknown option '%s'\nTry '%s --help'.\n", name.c_str(),
                         found.option.c_str(), name.c_str());
            return unknownOptionExit;
        case ProgramRequest::kRun:
            break;
    }
    return std::nullopt;
}

}  // namespace ballotix
