#pragma once

namespace ballotix {
struct DoorContext;

// The pass through the booths marked "!" before the first main menu. (Built by the
// mandatory-booths work; until then it lets the caller go on to the main menu.)
bool MandatoryBooths(DoorContext& ctx);

}  // namespace ballotix
