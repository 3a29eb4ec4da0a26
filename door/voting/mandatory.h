#pragma once
#include "door/voting/vote.h"

namespace ballotix {
struct DoorConfig;
struct DoorContext;

// Entry n is true when the n-th booth of the list exists and its file name begins with "!".
MandatoryMarks BuildMandatoryMarks(const DoorConfig& config);
// The pass through the booths marked "!" before the first main menu. True when the main
// menu follows; otherwise it ends the door itself through QuitDoor without confirmation.
bool MandatoryBooths(DoorContext& ctx);

}  // namespace ballotix
