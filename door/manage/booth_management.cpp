#include "door/manage/booth_management.h"

#include "door/door_context.h"
#include "term/output.h"

namespace ballotix {

namespace {

void NotAvailableYet(DoorContext& ctx) {
    Terminal& t = ctx.term;
    SetColor(t, t.CurrentChannel, "lred");
    SendLine(t, t.CurrentChannel, "This function is not available yet.");
}

}  // namespace

// Entry points of booth management, which the booth-management work fills.

void CreateBooth(DoorContext& ctx, int32_t /*presetLevel*/) {
    NotAvailableYet(ctx);
}

void DeleteBooth(DoorContext& ctx) {
    NotAvailableYet(ctx);
}

void RunBoothEditor(DoorContext& ctx) {
    NotAvailableYet(ctx);
}

}  // namespace ballotix
