// The results table: votes and percentages of every choice.
#include <string>

#include "base/text_helpers.h"
#include "door/records/booth_file.h"
#include "door/session/door_context.h"
#include "door/voting/booth_list.h"
#include "door/voting/caller_line.h"
#include "door/voting/results_chart.h"
#include "door/voting/shown_text.h"
#include "door/voting/statistics.h"
#include "term/colors.h"
#include "term/output.h"
#include "term/prompts.h"

namespace ballotix {

WalkOn ShowResultChart(DoorContext& ctx, int16_t booth, const ResultStyle& style,
                       ResultsWalk walk) {
    Terminal& t = ctx.term;
    const int16_t ch = t.CurrentChannel;
    const BoothRecord& b = ctx.voting.booth;

    ClearScreen(t);
    CallerLine(ctx, "");
    SetColor(t, ch, "lcyan");
    CallerLine(ctx, "This Question has been answered " + CodeLBlue(t) + IntToStr(b.TotalVotes) +
                        CodeLCyan(t) + " time(s).");
    CallerLine(ctx, "");
    SetColor(t, ch, "lred");
    CallerLine(ctx, "Booth #" + IntToStr(booth) + ": " + ShownText(b.BoothName));
    CallerLine(ctx, "");
    SetColor(t, ch, "white");
    CallerLine(ctx, "Created by " + CodeLWhite(t) + ShownText(b.Creator) + CodeWhite(t) + " on " +
                        CodeLWhite(t) + ShownText(b.CreatedOn) + CodeWhite(t) + ".");
    CallerLine(ctx, "");
    SetColor(t, ch, "lblue");
    CallerLine(ctx, "Question: " + ShownText(b.Question));
    CallerLine(ctx, "");
    SetColor(t, ch, "lgreen");
    CallerLine(ctx, "Choice------------------------------------Votes----Percent");
    CallerLine(ctx, "======                                    =====    =======");
    CallerLine(ctx, "");

    // Pauses after choice 12, then after every further 24 (that is after 36).
    int counter = 0;
    const int32_t listed = ListedChoices(b.ChoiceCount);
    for (int i = 1; i <= listed; ++i) {
        ++counter;
        const std::string votes = IntToStr(b.Choices[i].Votes);
        SetColor(t, ch, "lwhite");
        PadWrite(CallerIoOf(ctx.term), ShownText(b.Choices[i].Text), votes, 42);
        const int blanks = 9 - static_cast<int>(votes.size());
        if (blanks >= 1) SendText(t, ch, std::string(blanks, ' '));
        CallerLine(ctx, IntToStr(ResultPercent(b.Choices[i].Votes, b.TotalVotes)) + "%");
        if ((counter == 12 && i == 12) || counter == 24) {
            if (!AskContinue(CallerIoOf(t), DefaultAnswer::kYes)) break;
            counter = 0;
        }
    }

    PressAnyKey(CallerIoOf(t));
    CallerLine(ctx, "");
    if (style.showGraph) return WalkOn::kNextBooth;
    CallerLine(ctx, "");
    return ShowStatisticsAndPause(CallerIoOf(ctx.term), ctx.voting.booth, walk);
}

}  // namespace ballotix
