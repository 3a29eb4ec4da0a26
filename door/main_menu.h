#pragma once
// The main menu: the command prompt, the menu, the help page and the version screen.
#include "term/caller_io.h"

namespace ballotix {
struct DoorContext;
struct SessionOptions;

void MainMenu(DoorContext& ctx);
void ShowMenu(DoorContext& ctx);
void ShowHelp(CallerIo io, const SessionOptions& options);
void ShowVersionInfo(CallerIo io);

}  // namespace ballotix
