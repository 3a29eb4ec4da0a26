// The door program: one caller's session from the BBS's start to the exit code it gets back.
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "door/door_context.h"
#include "door/session/startup.h"
#include "term/local_console.h"

int main(int argc, char** argv) {
    ballotix::SystemClock clock;
    // The context holds whole booth and voter tables: too big for the stack of main.
    auto ctx = std::make_unique<ballotix::DoorContext>();
    ballotix::InitDoorContext(*ctx, clock);
    ballotix::InstallSignalFlags();
    // No caller's line is known yet in a local session; the serial work passes its descriptor.
    ballotix::OpenLocalConsole(ctx->term.console, -1);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return ballotix::RunDoorToExit(*ctx, args);
}
