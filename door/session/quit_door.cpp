#include "door/session/quit_door.h"

#include "base/halt.h"
#include "base/text_helpers.h"
#include "door/session/door_context.h"
#include "door/session/log.h"
#include "term/caller_io.h"
#include "term/colors.h"
#include "term/output.h"
#include "term/prompts.h"

namespace ballotix {

bool QuitDoor(DoorContext& ctx, QuitConfirm confirm) {
    Terminal& t = ctx.term;
    const CallerIo io = CallerIoOf(t);
    if (confirm == QuitConfirm::kAsk) {
        SendLine(io, "");
        SetColor(io, "lwhite");
        if (!AskYesNo(io, "Quit Ballotix? Are you Sure?", DefaultAnswer::kYes)) return false;
    }
    SendLine(io, "");
    SetColor(io, "lblue");
    SendLine(io, "");
    SendLine(io, "Thank you for using " + CodeLRed(t) + "*Ballotix(tm)*" + CodeLBlue(t) +
                     " the Multi-Compatible BBS voting system.");
    SetColor(io, "lmagenta");
    SendText(io, "Now returning you to ");
    SetColor(io, "lcyan");
    SendText(io, ctx.config.bbsName);
    SetColor(io, "lmagenta");
    SendLine(io, ".  One Moment...");
    Delay(t, 1000);
    SetColor(io, "white");
    WriteLog(ctx, "User exiting Ballotix at " + TimeText(t.clock->Now()));
    WriteLog(ctx, LogRule());
    Halt(0);
}

}  // namespace ballotix
