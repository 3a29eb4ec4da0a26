// The results table: votes and percentages of every choice.
#include <string>

#include "door/booth_file.h"
#include "door/door_context.h"
#include "door/voting/booth_list.h"
#include "door/voting/results.h"
#include "term/output.h"
#include "term/prompts.h"
#include "term/text_helpers.h"

namespace ballotix {
namespace {

void Line(DoorContext& ctx, std::string_view text) {
    SendLine(ctx.term, ctx.term.CurrentChannel, text);
}

}  // namespace

void ShowResultChart(DoorContext& ctx, int16_t booth, bool showGraph, bool& all) {
    Terminal& t = ctx.term;
    const int16_t ch = t.CurrentChannel;
    const BoothRecord& b = ctx.booth;

    ClearScreen(t);
    Line(ctx, "");
    SetColor(t, ch, "lcyan");
    Line(ctx, "This Question has been answered " + CodeLBlue(t) + IntToStr(b.TotalVotes) +
                  CodeLCyan(t) + " time(s).");
    Line(ctx, "");
    SetColor(t, ch, "lred");
    Line(ctx, "Booth #" + IntToStr(booth) + ": " + b.BoothName);
    Line(ctx, "");
    SetColor(t, ch, "white");
    Line(ctx, "Created by " + CodeLWhite(t) + b.Creator + CodeWhite(t) + " on " + CodeLWhite(t) +
                  b.CreatedOn + CodeWhite(t) + ".");
    Line(ctx, "");
    SetColor(t, ch, "lblue");
    Line(ctx, "Question: " + b.Question);
    Line(ctx, "");
    SetColor(t, ch, "lgreen");
    Line(ctx, "Choice------------------------------------Votes----Percent");
    Line(ctx, "======                                    =====    =======");
    Line(ctx, "");

    // Pauses after choice 12, then after every further 24 (that is after 36).
    int counter = 0;
    const int listed = b.ChoiceCount < kMaxChoices ? b.ChoiceCount : kMaxChoices;
    for (int i = 1; i <= listed; ++i) {
        ++counter;
        const std::string votes = IntToStr(b.Choices[i].Votes);
        SetColor(t, ch, "lwhite");
        PadWrite(ctx, b.Choices[i].Text, votes, 42);
        const int blanks = 9 - static_cast<int>(votes.size());
        if (blanks >= 1) SendText(t, ch, std::string(blanks, ' '));
        Line(ctx, IntToStr(ResultPercent(b.Choices[i].Votes, b.TotalVotes)) + "%");
        if ((counter == 12 && i == 12) || counter == 24) {
            if (!AskContinue(t, true)) break;
            counter = 0;
        }
    }

    PressAnyKey(t);
    Line(ctx, "");
    if (showGraph) return;
    Line(ctx, "");
    ShowStatistics(ctx);
    Line(ctx, "");
    if (all) {
        all = AskContinue(t, true);
    } else {
        PressAnyKey(t);
    }
}

}  // namespace ballotix
