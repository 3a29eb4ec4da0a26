#pragma once
#include <cstdint>

namespace ballotix {
struct DoorContext;

// The SysOp's local functions and the status bar. Entry points that the SysOp-functions work
// fills; until then they leave the screen and the session alone.
void BuildStatusInfo(DoorContext& ctx, int32_t speed);
void DrawStatusLine(DoorContext& ctx);
void UpdateStatusClock(DoorContext& ctx);
void StatusKeyCheck(DoorContext& ctx);
void SysOpKeyHandler(DoorContext& ctx, uint8_t scanCode);

}  // namespace ballotix
