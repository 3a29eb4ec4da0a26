// BLOXBULL CONFIGFILE BULLETIN COLORBULLETIN [--html FILE] [--json FILE] [--max-level N]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/halt.h"
#include "base/program_request.h"
#include "bulletin/bloxbull_options.h"
#include "bulletin/bulletin_maker.h"

namespace {

constexpr char kUsage[] =
    "Usage: bloxbull CONFIGFILE BULLETIN COLORBULLETIN [--html FILE] [--json FILE]\n"
    "                [--max-level N]\n"
    "       bloxbull --help | --version\n"
    "\n"
    "Reads the Ballotix configuration file and every booth file it lists, and writes\n"
    "the results of all booths as a plain text BULLETIN and an ANSI COLORBULLETIN.\n"
    "  --html FILE     also write them as a web page (one UTF-8 file, nothing loaded)\n"
    "  --json FILE     also write them as JSON data (UTF-8; keys in bloxbull(1))\n"
    "  --max-level N   leave out of the page and the data the booths whose minimum\n"
    "                  access level is above N (the bulletins keep every booth;\n"
    "                  without this option every booth is published)\n"
    "\n"
    "Line 4 of the configuration file, the data directory, must end in \\ or /\n"
    "unless it is empty (the booth files are then in the current directory).\n"
    "\n"
    "Example: bloxbull BALLOTIX.CFG BLOXBULL.TXT BLOXBULL.ANS --html /var/www/votes.html\n"
    "See bloxbull(1).\n";

// Colours only for someone watching a terminal, and not when NO_COLOR asks for none (set and
// not empty, as that convention has it).
ballotix::ConsoleColors ChooseConsoleColors(bool terminal) {
    const char* noColor = std::getenv("NO_COLOR");
    // Only the first character counts: NO_COLOR=0 refuses colours just as NO_COLOR=1 does, while
    // an empty value refuses nothing.
    const bool refused = noColor != nullptr && noColor[0] != '\0';
    return terminal && !refused ? ballotix::ConsoleColors::kShown
                                : ballotix::ConsoleColors::kLeftOut;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const ballotix::BloxbullOptions options = ballotix::ParseBloxbullOptions(args);
    if (const auto exitCode =
            ballotix::AnswerProgramRequest(options.params, "bloxbull", kUsage, 1)) {
        return *exitCode;
    }
    if (!options.fault.empty()) {
        const char* needs =
            options.faultNeeds == ballotix::OptionValue::kNumber ? "a number" : "a file name";
        std::fprintf(stderr, "bloxbull: option '%s' needs %s\nTry 'bloxbull --help'.\n",
                     options.fault.c_str(), needs);
        return 1;
    }

    ballotix::BulletinContext ctx;
    ctx.consoleOut = stdout;
    ctx.consoleIsTerminal = isatty(STDOUT_FILENO) == 1;
    ctx.consoleColors = ChooseConsoleColors(ctx.consoleIsTerminal);
    ctx.htmlFile = options.htmlFile;
    ctx.jsonFile = options.jsonFile;
    ctx.maxLevel = options.maxLevel;
    try {
        const int code = ballotix::RunBulletinMaker(ctx, options.params);
        ballotix::ShowConsole(ctx);
        return code;
    } catch (const ballotix::RunError& error) {
        ballotix::ShowConsole(ctx);
        const std::string message = ballotix::RunErrorMessage(error.number, ctx.currentFile);
        std::fprintf(stderr, "%s\n", message.c_str());
        // Which file, and the true reason: "/srv/bbs/BLT21: Permission denied",
        // "/var/www/votes.html: not a regular file".
        const std::string detail = ballotix::RunErrorDetail(error, "");
        if (!detail.empty() && detail != error.path) {
            std::fprintf(stderr, "%s\n", detail.c_str());
        }
        return error.number;
    }
}
