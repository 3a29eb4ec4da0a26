#include "door/session/quit_door.h"

#include "base/halt.h"
#include "base/text_helpers.h"
#include "door/session/door_context.h"
#include "door/session/log.h"
#include "term/output.h"
#include "term/prompts.h"

namespace ballotix {

bool QuitDoor(DoorContext& ctx, QuitConfirm confirm) {
    Terminal& t = ctx.term;
    const int16_t channel = t.CurrentChannel;
    if (confirm == QuitConfirm::kAsk) {
        SendLine(t, channel, "");
        SetColor(t, channel, "lwhite");
        if (!AskYesNo(CallerIoOf(t), "Quit Ballotix? Are you Sure?", DefaultAnswer::kYes))
            return false;
    }
    SendLine(t, channel, "");
    SetColor(t, channel, "lblue");
    SendLine(t, channel, "");
    SendLine(t, channel,
             "Thank you for using " + CodeLRed(t) + "*Ballotix(tm)*" + CodeLBlue(t) +
                 " the Multi-Compatible BBS voting system.");
    SetColor(t, channel, "lmagenta");
    SendText(t, channel, "Now returning you to ");
    SetColor(t, channel, "lcyan");
    SendText(t, channel, ctx.config.bbsName);
    SetColor(t, channel, "lmagenta");
    SendLine(t, channel, ".  One Moment...");
    Delay(t, 1000);
    SetColor(t, channel, "white");
    WriteLog(ctx, "User exiting Ballotix at " + TimeText(t.clock->Now()));
    WriteLog(ctx, LogRule());
    Halt(0);
}

}  // namespace ballotix
