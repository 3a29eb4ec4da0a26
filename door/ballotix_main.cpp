// The door program: one caller's session from the BBS's start to the exit code it gets back.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/process_signals.h"
#include "base/program_request.h"
#include "base/system_log.h"
#include "door/session/door_context.h"
#include "door/session/local_screen.h"
#include "door/startup.h"
#include "term/local_console.h"

namespace {

constexpr char kUsage[] =
    "Usage: ballotix [switch ...] [configfile]\n"
    "       ballotix --help | --version\n"
    "\n"
    "The voting door a BBS starts for one caller. Switches, in any case:\n"
    "  /T         test mode: a local session on this console, no drop file, no port\n"
    "  /IM        the caller's connection is on standard input and output\n"
    "  /DOOR32    read DOOR32.SYS and talk over the telnet socket it names\n"
    "  /UTF8      the caller's terminal speaks UTF-8 (default: asked of it)\n"
    "  /CP437     the caller's terminal is a BBS terminal (CP437)\n"
    "  /Ppath     the directory of the drop file (the BBS's node directory)\n"
    "  /Ofile     the drop file of BBS type 4 (default LASTUS00.DAT)\n"
    "  /Nnode     the node whose DORINFOn.DEF is read when there is no DORINFO1.DEF\n"
    "  /Sname     the menu display file, name.ANS or name.TXT (default BXMENU)\n"
    "  /Alevel    minimum access level of the booths created in this session\n"
    "  /L         no logging\n"
    "  /LOFF      hide the L (list booths) command\n"
    "  /M         lead the caller through the mandatory booths first\n"
    "  /MF        as /M, and an empty answer does not leave a vote\n"
    "  /Q         skip the welcome screens\n"
    "  /R         a booth's results only after voting on it\n"
    "  /C /D /E   create, delete or edit one booth, then end\n"
    "  configfile the configuration file (default BALLOTIX.CFG); a path beginning\n"
    "             with / names it when that file exists\n"
    "\n"
    "Exit codes: 0 normal end, 1 a file is missing, 2 invalid configuration,\n"
    "3 the port cannot be opened, 9 no carrier, other: a run-time error number.\n"
    "See ballotix(1).\n";

// "-h" and "-?" are none of the door's switches: whoever types them wants the usage.
bool AsksForHelp(const std::vector<std::string>& args) {
    return std::any_of(args.begin(), args.end(),
                       [](const std::string& arg) { return arg == "-h" || arg == "-?"; });
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    // Answered before a session starts: nothing is read, logged or drawn.
    if (AsksForHelp(args)) {
        std::fwrite(kUsage, 1, sizeof kUsage - 1, stdout);
        return 0;
    }
    if (const auto exitCode = ballotix::AnswerProgramRequest(args, "ballotix", kUsage, 1)) {
        return *exitCode;
    }

    ballotix::SystemClock clock;
    // The context holds whole booth and voter tables: too big for the stack of main.
    auto ctx = std::make_unique<ballotix::DoorContext>();
    ballotix::InitDoorContext(*ctx, clock);
    ballotix::InstallSignalFlags();
    // With the caller on standard input and output, that line is never the SysOp's console.
    const bool callerOnStdio = ballotix::CallerOnStandardIo(args);
    if (!ballotix::OpenLocalConsole(ctx->term.console, callerOnStdio ? 0 : -1)) {
        // Headless under a BBS: why the door ends goes to standard error, unless that is
        // the caller's line, and to the system log, where journald or rsyslog keep it.
        ctx->term.diagnosticFd =
            ballotix::DiagnosticDescriptor(callerOnStdio ? ballotix::CallerConnection::kStandardIo
                                                         : ballotix::CallerConnection::kElsewhere);
        ctx->systemLog = [](std::string_view text) { ballotix::SendToSystemLog("ballotix", text); };
    }
    return ballotix::RunDoorToExit(*ctx, args);
}
