#pragma once
// The ports file: the serial ports' settings read at start-up.
#include <string_view>

namespace ballotix {
struct DoorContext;

void ReadPortsFile(DoorContext& ctx);
// The same for a ports file of another name (the fuzz target reads its own scratch file).
void ReadPortsFile(DoorContext& ctx, std::string_view dosName);

}  // namespace ballotix
