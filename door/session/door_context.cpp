#include "door/session/door_context.h"

#include "term/screen_model.h"

namespace ballotix {

void InitDoorContext(DoorContext& ctx, Clock& clock) {
    InitTerminal(ctx.term, clock);

    // The session's output uses rows 1 to 23; rows 24 and 25 are the SysOp's status bar.
    // The whole screen starts white on black.
    ScreenModel& screen = ctx.term.screen;
    screen.attr = 7;
    SetWindow(screen, 1, 1, kScreenColumns, kScreenRows);
    ClearWindow(screen);
    SetWindow(screen, 1, 1, kScreenColumns, 23);
    SetSessionDefaults(ctx);
}

void SetSessionDefaults(DoorContext& ctx) {
    ctx.term.CurrentChannel = 1;
    ctx.term.LocalMode = false;
    ctx.term.LocalDisplay = true;
    ctx.term.AnsiEnabled = true;

    ctx.options = SessionOptions{};
    ctx.caller = CallerInfo{};  // no name, level 0, no time
    ctx.status = StatusInfo{};
    ctx.ExpertMode = false;
    ctx.EditorMode = false;
    ctx.minutesLeft = 0;
    ctx.portOpen = false;
    ctx.infoScreenShown = false;
}

}  // namespace ballotix
