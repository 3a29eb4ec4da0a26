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

// CreateBooth and DeleteBooth live in create_booth.cpp and delete_booth.cpp.

void RunBoothEditor(DoorContext& ctx) {
    NotAvailableYet(ctx);
}

}  // namespace ballotix
