#pragma once
#include <functional>
#include <string>
#include <vector>

namespace ballotix {
struct DoorContext;

// Whether the command line puts the caller on standard input and output ("/IM" without
// "/T"), so the local console must not be that line and diagnostics must not go there.
bool CallerOnStandardIo(const std::vector<std::string>& args);
// The whole session, from the first step of start-up to its end (never returns normally:
// every end is a ProgramHalt or a RunError).
[[noreturn]] void RunSession(DoorContext& ctx, const std::vector<std::string>& args);
// Runs RunSession, catches its end, runs the exit procedure, restores the terminal and gives
// the exit code. What main() and the session tests call.
int RunDoorToExit(DoorContext& ctx, const std::vector<std::string>& args);
// The end handling of RunDoorToExit around any part of a session: runs body, catches the
// ProgramHalt or RunError that ends it, runs the chain of exit procedures, flushes output,
// restores the local console and gives the exit code.
int RunToExit(DoorContext& ctx, const std::function<void()>& body);
// What start-up installs first: the watchdog as the key-wait hook, the SysOp key and status
// bar hooks, and FatalErrorReport as the exit procedure (keeping the one before it).
void InstallSessionHooks(DoorContext& ctx);

}  // namespace ballotix
