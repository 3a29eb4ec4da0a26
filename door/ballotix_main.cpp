// The door program: one caller's session from the BBS's start to the exit code it gets back.
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "door/door_context.h"
#include "door/session/local_screen.h"
#include "door/session/startup.h"
#include "term/local_console.h"

int main(int argc, char** argv) {
    ballotix::SystemClock clock;
    // The context holds whole booth and voter tables: too big for the stack of main.
    auto ctx = std::make_unique<ballotix::DoorContext>();
    ballotix::InitDoorContext(*ctx, clock);
    ballotix::InstallSignalFlags();
    const std::vector<std::string> args(argv + 1, argv + argc);
    // With the caller on standard input and output, that line is never the SysOp's console.
    const bool callerOnStdio = ballotix::CallerOnStandardIo(args);
    if (!ballotix::OpenLocalConsole(ctx->term.console, callerOnStdio ? 0 : -1)) {
        // Headless under a BBS: what the SysOp would have read on the screen goes to stderr.
        ctx->term.diagnosticFd = ballotix::DiagnosticDescriptor(callerOnStdio);
    }
    return ballotix::RunDoorToExit(*ctx, args);
}
