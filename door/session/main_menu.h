#pragma once

namespace ballotix {
struct DoorContext;

void MainMenu(DoorContext& ctx);
// Returns false only when confirm is set and the caller says no; otherwise ends the program.
bool QuitDoor(DoorContext& ctx, bool confirm);
void ShowMenu(DoorContext& ctx);
void ShowHelp(DoorContext& ctx);
void ShowVersionInfo(DoorContext& ctx);

}  // namespace ballotix
