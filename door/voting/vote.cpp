// The V command and the mandatory pass: pick a booth (or walk through all of them), open it,
// find out how this caller voted on it, and hand over to CastVote.
#include <string>

#include "base/text_file.h"
#include "base/text_helpers.h"
#include "door/records/booth_file.h"
#include "door/records/config_file.h"
#include "door/records/voter_file.h"
#include "door/session/door_context.h"
#include "door/voting/booth_list.h"
#include "door/voting/booth_loader.h"
#include "door/voting/cast_vote.h"
#include "door/voting/shown_text.h"
#include "door/voting/vote.h"
#include "term/caller_io.h"
#include "term/colors.h"
#include "term/output.h"
#include "term/prompts.h"

namespace ballotix {
namespace {

// What the stepping of the all-booths walk gives when nothing more is to be offered.
constexpr int16_t kNoBooth = -1;

// Steps to the next booth of the all-booths walk; kNoBooth when the walk is over (after the
// last booth, or the caller quit it).
int16_t NextOfferedBooth(DoorContext& ctx, int16_t booth, VotePass pass,
                         const MandatoryMarks& marks) {
    Terminal& t = ctx.term;
    const CallerIo io = CallerIoOf(t);
    for (;;) {
        if (booth >= ctx.config.boothCount) return kNoBooth;
        ++booth;
        if (pass == VotePass::kMandatory) {
            if (booth < static_cast<int16_t>(marks.size()) && marks[booth]) return booth;
            continue;
        }
        SendLine(io, "");
        SetColor(io, "lgreen");
        PadWrite(io, IntToStr(booth) + ". " + BoothFileName(ctx.config.booths[booth]), "- ", 14);
        SendLine(io, CodeLYellow(t) + ShownText(ctx.config.booths[booth].description));
        SendLine(io, "");
        SetColor(io, "lwhite");
        const YesNoQuit answer =
            AskYesNoQuit(io, "Would you like to vote on this booth?", YesNoQuit::kNo);
        if (answer == YesNoQuit::kYes) return booth;
        if (answer == YesNoQuit::kQuit) return kNoBooth;
    }
}

// Loads the booth and the caller's vote on it; true when the caller is to vote now.
bool OpenBooth(DoorContext& ctx, int16_t booth, VotePass pass) {
    const CallerIo io = CallerIoOf(ctx.term);
    const BoothOpening opening = OpenBoothFiles(ctx, booth, BoothReader::kVoteFlow);
    if (opening != BoothOpening::kOpened) {
        TellBoothRefusal(io, ctx.config, ctx.voting.booth, booth, opening);
        return false;
    }
    const CallerVote& vote = ctx.voting.callerVote;
    if (vote.HasVoted && pass == VotePass::kMandatory) {
        SendLine(io,
                 CodeWhite(ctx.term) + "You've already voted on booth #" + IntToStr(booth) + ".");
        return false;
    }
    if (vote.HasVoted && ctx.voting.booth.MayChangeVote) {
        return AskYesNo(io, "You've already voted on this booth! Change your vote?",
                        DefaultAnswer::kNo);
    }
    if (vote.HasVoted) {
        TellVotedTwice(io);
        return false;
    }
    return true;
}

}  // namespace

void VoteCommand(DoorContext& ctx, VotePass pass, const MandatoryMarks& marks) {
    Terminal& t = ctx.term;
    const CallerIo io = CallerIoOf(t);
    const bool mandatory = pass == VotePass::kMandatory;
    bool listed = false;
    bool done = false;
    int16_t booth = 0;
    bool allMode = mandatory;
    while (!done) {
        if (!mandatory) ClearScreen(t);

        if (!allMode) {
            SendLine(io, "");
            SendLine(io, CodeLGreen(t) + "<Voting>");
            if (!listed) {
                ListBooths(ctx);
                listed = true;
            }
            booth = ChooseBooth(ctx);
            if (booth == kAllBoothsChosen) {
                allMode = true;
                booth = 0;
            }
        }
        if (allMode) {
            booth = NextOfferedBooth(ctx, booth, pass, marks);
            // The mandatory pass is one walk; the V command goes back to the booth prompt.
            if (booth == kNoBooth) {
                allMode = false;
                done = mandatory;
            }
        }

        if (booth == 0) {
            done = true;
        } else if (booth > 0 && OpenBooth(ctx, booth, pass)) {
            CastVote(ctx, booth);
        }
    }
}

}  // namespace ballotix
