#pragma once
#include <string>
#include <vector>

#include "door/caller.h"

namespace ballotix {
struct DoorContext;

// The switches of the command line (arguments after the program name).
void ParseCommandLine(const std::vector<std::string>& args, SessionOptions& options);
// The whole session, from the first step of start-up to its end (never returns normally:
// every end is a ProgramHalt or a RunError).
[[noreturn]] void RunSession(DoorContext& ctx, const std::vector<std::string>& args);
// Runs RunSession, catches its end, runs the exit procedure, restores the terminal and gives
// the exit code. What main() and the session tests call.
int RunDoorToExit(DoorContext& ctx, const std::vector<std::string>& args);

void ShowInfoScreen(DoorContext& ctx);
void ShowBanner(DoorContext& ctx);
void ReadPortsFile(DoorContext& ctx);

}  // namespace ballotix
