// BLOXBULL CONFIGFILE BULLETIN COLORBULLETIN
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/halt.h"
#include "bulletin/bulletin_maker.h"

int main(int argc, char** argv) {
    ballotix::BulletinContext ctx;
    ctx.consoleOut = stdout;
    ctx.consoleIsTerminal = isatty(STDOUT_FILENO) == 1;
    const std::vector<std::string> params(argv + (argc > 0 ? 1 : 0), argv + argc);
    try {
        const int code = ballotix::RunBulletinMaker(ctx, params);
        ballotix::ShowConsole(ctx);
        return code;
    } catch (const ballotix::RunError& error) {
        ballotix::ShowConsole(ctx);
        const std::string message = ballotix::RunErrorMessage(error.number, ctx.currentFile);
        std::fprintf(stderr, "%s\n", message.c_str());
        return error.number;
    }
}
