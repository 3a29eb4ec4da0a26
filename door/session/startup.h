#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "door/records/caller.h"

namespace ballotix {
struct DoorContext;

// The switches of the command line (arguments after the program name).
void ParseCommandLine(const std::vector<std::string>& args, SessionOptions& options);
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

void ShowInfoScreen(DoorContext& ctx);
void ShowBanner(DoorContext& ctx);
// The ten lines of the start-up banner, each 46 characters wide, before centring.
std::array<std::string, 10> BannerLines();
void ReadPortsFile(DoorContext& ctx);
// The same for a ports file of another name (the fuzz target reads its own scratch file).
void ReadPortsFile(DoorContext& ctx, std::string_view dosName);

}  // namespace ballotix
