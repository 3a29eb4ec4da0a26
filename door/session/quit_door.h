#pragma once

namespace ballotix {
struct DoorContext;

// Returns false only when confirm is set and the caller says no; otherwise ends the program.
bool QuitDoor(DoorContext& ctx, bool confirm);

}  // namespace ballotix
