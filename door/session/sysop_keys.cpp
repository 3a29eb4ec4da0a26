#include "door/session/sysop_keys.h"

#include "base/text_helpers.h"
#include "door/door_context.h"
#include "door/session/access.h"

namespace ballotix {

namespace {

constexpr size_t kMaxStatusText = 45;

}  // namespace

void BuildStatusInfo(DoorContext& ctx, int32_t speed) {
    StatusInfo& status = ctx.status;
    status.name = CutText(ctx.caller.name, kMaxStatusText);
    status.levelText = CutText(LevelText(ctx), kMaxStatusText);
    status.speed = ctx.term.LocalMode ? 0 : speed;
    status.channel = static_cast<uint16_t>(ctx.term.CurrentChannel);
    status.inChat = false;
}

// Entry points of the status bar and the SysOp's Alt keys, which the SysOp-functions work
// fills. Until then the screen and the session are left alone.
void DrawStatusLine(DoorContext& /*ctx*/) {}

void UpdateStatusClock(DoorContext& /*ctx*/) {}

void StatusKeyCheck(DoorContext& /*ctx*/) {}

void SysOpKeyHandler(DoorContext& /*ctx*/, uint8_t /*scanCode*/) {}

}  // namespace ballotix
