// BLOXBULL CONFIGFILE BULLETIN COLORBULLETIN
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/halt.h"
#include "base/program_request.h"
#include "bulletin/bulletin_maker.h"

namespace {

constexpr char kUsage[] =
    "Usage: bloxbull CONFIGFILE BULLETIN COLORBULLETIN\n"
    "       bloxbull --help | --version\n"
    "\n"
    "Reads the Ballotix configuration file and every booth file it lists, and writes\n"
    "the results of all booths as a plain text BULLETIN and an ANSI COLORBULLETIN.\n"
    "Line 4 of the configuration file, the data directory, must end in \\ or /\n"
    "unless it is empty (the booth files are then in the current directory).\n"
    "\n"
    "Example: bloxbull BALLOTIX.CFG BLOXBULL.TXT BLOXBULL.ANS\n"
    "See bloxbull(1).\n";

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> params(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (const auto exitCode = ballotix::AnswerProgramRequest(params, "bloxbull", kUsage, 1)) {
        return *exitCode;
    }

    ballotix::BulletinContext ctx;
    ctx.consoleOut = stdout;
    ctx.consoleIsTerminal = isatty(STDOUT_FILENO) == 1;
    try {
        const int code = ballotix::RunBulletinMaker(ctx, params);
        ballotix::ShowConsole(ctx);
        return code;
    } catch (const ballotix::RunError& error) {
        ballotix::ShowConsole(ctx);
        const std::string message = ballotix::RunErrorMessage(error.number, ctx.currentFile);
        std::fprintf(stderr, "%s\n", message.c_str());
        // Which file, and the system's reason: "/srv/bbs/BLT21: Permission denied".
        if (const std::string detail = ballotix::RunErrorDetail(error, "");
            !detail.empty() && detail != error.path) {
            std::fprintf(stderr, "%s\n", detail.c_str());
        }
        return error.number;
    }
}
