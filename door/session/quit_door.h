#pragma once

namespace ballotix {
struct DoorContext;

// Whether QuitDoor asks the caller first.
enum class QuitConfirm { kWithout, kAsk };
// Returns false only when asked to confirm and the caller says no; otherwise ends the program.
bool QuitDoor(DoorContext& ctx, QuitConfirm confirm);

}  // namespace ballotix
