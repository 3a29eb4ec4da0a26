/*
 * The door's command loop and the screens it draws.
 */
#pragma once

namespace ballotix {
struct DoorContext;

void MainMenu(DoorContext& ctx);
void ShowMenu(DoorContext& ctx);
void ShowHelp(DoorContext& ctx);
void ShowVersionInfo(DoorContext& ctx);

}  // namespace ballotix
