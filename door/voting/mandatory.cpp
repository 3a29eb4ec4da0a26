// The mandatory booths: before the first main menu the caller is led through every booth the
// SysOp marked with "!", after an optional bulletin that says why.
#include "door/voting/mandatory.h"

#include "base/text_file.h"
#include "door/session/door_context.h"
#include "door/session/quit_door.h"
#include "term/caller_io.h"
#include "term/colors.h"
#include "term/display_file.h"
#include "term/output.h"
#include "term/prompts.h"

namespace ballotix {

namespace {

void ShowBulletin(Terminal& t, std::string_view name) {
    const CallerIo io = CallerIoOf(t);
    ShowDisplayFile(t, name, Paging::kNone);
    SendLine(io, "");
    PressAnyKey(io);
}

}  // namespace

MandatoryMarks BuildMandatoryMarks(const DoorConfig& config) {
    MandatoryMarks marks{};
    const int count = std::min<int>(config.boothCount, kMaxBooths);
    for (int n = 1; n <= count; ++n) marks[n] = config.booths[n].fileName.starts_with("!");
    return marks;
}

bool MandatoryBooths(DoorContext& ctx) {
    Terminal& t = ctx.term;
    const CallerIo io = CallerIoOf(t);
    const MandatoryMarks marks = BuildMandatoryMarks(ctx.config);
    int marked = 0;
    for (const bool mark : marks) marked += mark ? 1 : 0;
    if (marked == 0) return true;

    if (t.AnsiEnabled && FileExists("MANDBULL.ANS")) {
        ShowBulletin(t, "MANDBULL.ANS");
    } else if (FileExists("MANDBULL.TXT")) {
        ShowBulletin(t, "MANDBULL.TXT");
    }
    SendLine(io, CodeLYellow(t) +
                     "The SysOp has requested that you vote on the following voting booths.");
    SendLine(io, "");
    VoteCommand(ctx, VotePass::kMandatory, marks);

    const bool goOn = marked < ctx.config.boothCount &&
                      AskYesNo(io, CodeLWhite(t) + "Would you like to vote on more voting topics?",
                               DefaultAnswer::kYes);
    if (goOn) return true;
    QuitDoor(ctx, QuitConfirm::kWithout);
    return false;
}

}  // namespace ballotix
