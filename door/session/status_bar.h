#pragma once
// The SysOp's status bar on rows 24 and 25 of the local screen: the caller, the speed, the
// level and the time of day, or the Alt-key help. Nothing of it reaches the caller.

namespace ballotix {
struct DoorContext;

void DrawStatusLine(DoorContext& ctx);
void ShowAltKeyHelp(DoorContext& ctx);
void UpdateStatusClock(DoorContext& ctx);

}  // namespace ballotix
