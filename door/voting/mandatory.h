#pragma once

namespace ballotix {
struct DoorContext;

// The pass through the booths marked "!" before the first main menu. True when the main
// menu follows; otherwise it ends the door itself through QuitDoor without confirmation.
// (Built by the mandatory-booths work; until then it lets the caller go on to the menu.)
bool MandatoryBooths(DoorContext& ctx);

}  // namespace ballotix
