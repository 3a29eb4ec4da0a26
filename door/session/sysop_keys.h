#pragma once
// The SysOp's Alt keys at the local console and the check for them after every line sent.
#include <cstdint>

#include "door/session/status_bar.h"

namespace ballotix {
struct DoorContext;

// PC scan codes of the keys the SysOp acts with.
enum SysOpScanCode : uint8_t {
    kScanAltS = 31,
    kScanAltH = 35,
    kScanAltJ = 36,
    kScanAltX = 45,
    kScanAltC = 46,
    kScanEnd = 79,
};

void BuildStatusInfo(DoorContext& ctx, int32_t speed);
// After every line sent: the clock, then the keys typed meanwhile on the local keyboard. An
// extended key goes to SysOpKeyHandler at once; any other key is dropped, never an answer.
void StatusKeyCheck(DoorContext& ctx);
void SysOpKeyHandler(DoorContext& ctx, uint8_t scanCode);

}  // namespace ballotix
