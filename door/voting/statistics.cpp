// The most popular choice(s) of the current booth, ties included.
#include <string>

#include "base/text_helpers.h"
#include "door/records/booth_file.h"
#include "door/session/door_context.h"
#include "door/voting/booth_list.h"
#include "door/voting/shown_text.h"
#include "door/voting/statistics.h"
#include "term/caller_io.h"
#include "term/output.h"
#include "term/prompts.h"

namespace ballotix {

void ShowStatistics(DoorContext& ctx) {
    Terminal& t = ctx.term;
    const int16_t ch = t.CurrentChannel;
    const BoothRecord& b = ctx.voting.booth;
    const int32_t listed = ListedChoices(b.ChoiceCount);

    int32_t top = 0;
    for (int i = 1; i <= listed; ++i) {
        if (b.Choices[i].Votes > top) top = b.Choices[i].Votes;
    }

    SetColor(t, ch, "lblue");
    if (b.TotalVotes == 0) {
        SendLine(t, ch, "No one has voted on this booth yet.");
        return;
    }
    SendLine(t, ch, "The most popular choice(s): ");
    for (int i = 1; i <= listed; ++i) {
        if (b.Choices[i].Votes != top) continue;
        const std::string votes = IntToStr(b.Choices[i].Votes);
        SetColor(t, ch, "lcyan");
        PadWrite(ctx, ShownText(b.Choices[i].Text), votes + " Vote(s),", 42);
        SendText(t, ch, std::string(votes.size() >= 2 ? 7 : 8, ' '));
        SendLine(t, ch,
                 IntToStr(ResultPercent(b.Choices[i].Votes, b.TotalVotes)) + "% of " +
                     IntToStr(b.TotalVotes) + " vote(s).");
    }
}

WalkOn ShowStatisticsAndPause(DoorContext& ctx, ResultsWalk walk) {
    ShowStatistics(ctx);
    SendLine(ctx.term, ctx.term.CurrentChannel, "");
    if (walk == ResultsWalk::kAllBooths) {
        return AskContinue(CallerIoOf(ctx.term), DefaultAnswer::kYes) ? WalkOn::kNextBooth
                                                                      : WalkOn::kEndWalk;
    }
    PressAnyKey(CallerIoOf(ctx.term));
    return WalkOn::kNextBooth;
}

}  // namespace ballotix
