#pragma once

#include "term/terminal.h"

namespace ballotix {
struct CallerInfo;
struct DoorConfig;
struct DoorContext;

// Reads the drop file of the configured BBS type from the drop path into ctx.caller, and sets
// the channel, ANSI and local mode from it. A missing file ends the door with exit code 1; a
// short or malformed one with the run-time error of the read that failed.
void ReadDropFile(DoorContext& ctx);
// The local name prompt of test and create-only mode; sets LocalMode.
void EnterUserName(Terminal& t, CallerInfo& caller, const DoorConfig& config);

}  // namespace ballotix
