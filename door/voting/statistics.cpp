// The most popular choice(s) of the current booth, ties included.
#include <string>

#include "base/text_helpers.h"
#include "door/records/booth_file.h"
#include "door/voting/booth_list.h"
#include "door/voting/shown_text.h"
#include "door/voting/statistics.h"
#include "term/caller_io.h"
#include "term/colors.h"
#include "term/output.h"
#include "term/prompts.h"

namespace ballotix {

void ShowStatistics(CallerIo io, const BoothRecord& b) {
    const int32_t listed = ListedChoices(b.ChoiceCount);

    int32_t top = 0;
    for (int i = 1; i <= listed; ++i) {
        if (b.Choices[i].Votes > top) top = b.Choices[i].Votes;
    }

    SetColor(io, "lblue");
    if (b.TotalVotes == 0) {
        SendLine(io, "No one has voted on this booth yet.");
        return;
    }
    SendLine(io, "The most popular choice(s): ");
    for (int i = 1; i <= listed; ++i) {
        if (b.Choices[i].Votes != top) continue;
        const std::string votes = IntToStr(b.Choices[i].Votes);
        SetColor(io, "lcyan");
        PadWrite(io, ShownText(b.Choices[i].Text), votes + " Vote(s),", 42);
        SendText(io, std::string(votes.size() >= 2 ? 7 : 8, ' '));
        SendLine(io, IntToStr(ResultPercent(b.Choices[i].Votes, b.TotalVotes)) + "% of " +
                         IntToStr(b.TotalVotes) + " vote(s).");
    }
}

WalkOn ShowStatisticsAndPause(CallerIo io, const BoothRecord& shown, ResultsWalk walk) {
    ShowStatistics(io, shown);
    SendLine(io, "");
    if (walk == ResultsWalk::kAllBooths) {
        return AskContinue(io, DefaultAnswer::kYes) ? WalkOn::kNextBooth : WalkOn::kEndWalk;
    }
    PressAnyKey(io);
    return WalkOn::kNextBooth;
}

}  // namespace ballotix
