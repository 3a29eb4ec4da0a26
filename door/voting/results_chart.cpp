// The results table: votes and percentages of every choice.
#include <string>

#include "base/text_helpers.h"
#include "door/records/booth_file.h"
#include "door/voting/booth_list.h"
#include "door/voting/results_chart.h"
#include "door/voting/shown_text.h"
#include "door/voting/statistics.h"
#include "term/caller_io.h"
#include "term/colors.h"
#include "term/output.h"
#include "term/prompts.h"

namespace ballotix {

void SendResultTableHead(CallerIo io, const BoothRecord& b, int16_t booth,
                         std::string_view leagueLine) {
    Terminal& t = io.term;
    SendLine(io, "");
    SetColor(io, "lcyan");
    SendLine(io, "This Question has been answered " + CodeLBlue(t) + IntToStr(b.TotalVotes) +
                     CodeLCyan(t) + " time(s).");
    if (!leagueLine.empty()) SendLine(io, leagueLine);
    SendLine(io, "");
    SetColor(io, "lred");
    SendLine(io, "Booth #" + IntToStr(booth) + ": " + ShownText(b.BoothName));
    SendLine(io, "");
    SetColor(io, "white");
    SendLine(io, "Created by " + CodeLWhite(t) + ShownText(b.Creator) + CodeWhite(t) + " on " +
                     CodeLWhite(t) + ShownText(b.CreatedOn) + CodeWhite(t) + ".");
    SendLine(io, "");
    SetColor(io, "lblue");
    SendLine(io, "Question: " + ShownText(b.Question));
    SendLine(io, "");
    SetColor(io, "lgreen");
    SendLine(io, "Choice------------------------------------Votes----Percent");
    SendLine(io, "======                                    =====    =======");
}

WalkOn ShowResultChart(CallerIo io, int16_t booth, const ShownResults& shown,
                       const ResultStyle& style, ResultsWalk walk) {
    Terminal& t = io.term;
    const BoothRecord& b = shown.booth;

    ClearScreen(t);
    SendResultTableHead(io, b, booth, shown.leagueLine);
    SendLine(io, "");

    // Pauses after choice 12, then after every further 24 (that is after 36).
    int counter = 0;
    const int32_t listed = ListedChoices(b.ChoiceCount);
    for (int i = 1; i <= listed; ++i) {
        ++counter;
        const std::string votes = IntToStr(b.Choices[i].Votes);
        SetColor(io, "lwhite");
        PadWrite(io, ShownText(b.Choices[i].Text), votes, 42);
        const int blanks = 9 - static_cast<int>(votes.size());
        if (blanks >= 1) SendText(io, std::string(blanks, ' '));
        SendLine(io, IntToStr(ResultPercent(b.Choices[i].Votes, b.TotalVotes)) + "%");
        if ((counter == 12 && i == 12) || counter == 24) {
            if (!AskContinue(io, DefaultAnswer::kYes)) break;
            counter = 0;
        }
    }

    PressAnyKey(io);
    SendLine(io, "");
    if (style.showGraph) return WalkOn::kNextBooth;
    SendLine(io, "");
    return ShowStatisticsAndPause(io, b, walk);
}

}  // namespace ballotix
