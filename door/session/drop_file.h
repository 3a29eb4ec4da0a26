#pragma once

namespace ballotix {
struct DoorContext;

// Reads the drop file of the configured BBS type into ctx.caller. (Built by the drop-file
// work; until then it ends the door with a clear message and exit code 1.)
void ReadDropFile(DoorContext& ctx);
// The local name prompt of test and create-only mode; sets LocalMode.
void EnterUserName(DoorContext& ctx);

}  // namespace ballotix
