#include "door/session/drop_file.h"

#include <string>

#include "base/halt.h"
#include "base/text_helpers.h"
#include "door/door_context.h"
#include "door/session/access.h"
#include "door/session/local_screen.h"
#include "term/output.h"
#include "term/prompts.h"

namespace ballotix {

namespace {

constexpr int16_t kMaxTypedName = 36;

}  // namespace

// Entry point of the drop-file readers. Until they exist the door cannot learn who a BBS
// caller is, so it says so instead of inventing a caller.
void ReadDropFile(DoorContext& ctx) {
    LocalWriteLine(ctx.term, "");
    LocalWriteLine(ctx.term,
                   "Drop files are not supported yet; start Ballotix with /T for a local session.");
    Halt(1);
}

void EnterUserName(DoorContext& ctx) {
    Terminal& t = ctx.term;
    t.LocalMode = true;
    const int16_t channel = t.CurrentChannel;
    SendLine(t, channel, "");
    SetColor(t, channel, "lcyan");
    const std::string typed =
        InputLine(t, channel, "Enter user name to use [Enter=quit]:", kMaxTypedName, true);
    // The name goes into voter files that other callers' sessions show: no control bytes.
    const std::string name = UpperCase(StripControlChars(typed));
    if (name.empty()) {
        SetColor(t, channel, "lwhite");
        SendLine(t, channel, "");
        SendLine(t, channel, "Thanks for using Ballotix.");
        Halt(0);
    }
    ctx.caller.name = name;
    SendLine(t, channel, "");
    SendLine(t, channel, "Okay. All records will be recorded using the name " + name + ".");
    ctx.caller.accessLevel = SysopLevelFor(ctx);
    PressAnyKey(t);
}

}  // namespace ballotix
