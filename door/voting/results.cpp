// The R command and the results of one booth or of all booths in turn.
#include "door/voting/results.h"

#include <algorithm>
#include <climits>
#include <string>

#include "base/text_file.h"
#include "base/text_helpers.h"
#include "door/records/booth_file.h"
#include "door/records/config_file.h"
#include "door/records/voter_file.h"
#include "door/session/door_context.h"
#include "door/session/log.h"
#include "door/voting/booth_list.h"
#include "door/voting/booth_loader.h"
#include "door/voting/results_chart.h"
#include "door/voting/results_graph.h"
#include "door/voting/shown_results.h"
#include "term/caller_io.h"
#include "term/colors.h"
#include "term/output.h"
#include "term/prompts.h"

namespace ballotix {
namespace {

// Nearest whole number to numerator / denominator (denominator > 0), halves up, exactly.
int32_t RoundHalfUp(int64_t numerator, int64_t denominator) {
    // Half is added before the division: n / d + 1 / 2 is (2n + d) / 2d. For 1 vote of 8 in
    // percent that is (200 + 8) / 16 = 13, from 12.5.
    const int64_t twice = 2 * numerator + denominator;
    int64_t quotient = twice / (2 * denominator);
    if (twice % (2 * denominator) < 0) --quotient;  // floor, also for damaged negative counts
    // A damaged record, with a huge count on a small total, can pass the range of int32_t; the
    // cast needs the clamp.
    return static_cast<int32_t>(std::clamp<int64_t>(quotient, INT32_MIN, INT32_MAX));
}

}  // namespace

// The zero total is caught before it can become a divisor. The product is taken in 64 bits because
// votes * 100 leaves int32_t above 21,474,836 votes.
int32_t ResultPercent(int32_t votes, int32_t total) {
    if (total <= 0) return 0;
    return RoundHalfUp(int64_t{votes} * 100, total);
}

// 1 vote of 3 gives 13 columns, from 13.33. A choice with more votes than the total gives more
// than 40, which BarLine has to allow for.
int32_t BarLength(int32_t votes, int32_t total) {
    if (total <= 0) return 0;
    return RoundHalfUp(int64_t{votes} * 40, total);
}

void AnsiGotoXY(CallerIo io, int column, int row) {
    if (column < 1 || column > 80 || row < 1 || row > 25) return;
    SendText(io, "\x1b[" + IntToStr(row) + ";" + IntToStr(column) + "H");
}

bool ContinueAtBottom(CallerIo io, DefaultAnswer defaultAnswer) {
    if (io.term.AnsiEnabled) AnsiGotoXY(io, 1, 24);
    return AskContinue(io, defaultAnswer);
}

void AskResultStyle(CallerIo io, ResultStyle& style) {
    SetColor(io, "lwhite");
    for (;;) {
        const uint8_t typed =
            PromptKey(io, "G)raph Results, C)hart, B)oth, or Q)uit? [Enter=Both]: ");
        const char key = UpperCase(std::string(1, static_cast<char>(typed)))[0];
        SendLine(io, std::string(1, key));
        switch (key) {
            case 'G':
                style.showGraph = true;
                return;
            case 'C':
                style.showChart = true;
                return;
            case 'B':
            case '\r':
                style.showChart = true;
                style.showGraph = true;
                return;
            case 'Q':
                return;
            default:
                break;
        }
    }
}

namespace {

WalkOn ShowBoothResults(DoorContext& ctx, int16_t booth, ResultsWalk walk, ResultStyle& style) {
    Terminal& t = ctx.term;
    const CallerIo io = CallerIoOf(t);
    const std::string number = IntToStr(booth);
    const BoothOpening opening = OpenBoothFiles(ctx, booth, BoothReader::kResults);
    switch (opening) {
        case BoothOpening::kBoothMissing:
            SendLine(io, "");
            SendLine(io, CodeLRed(t) + "Booth #" + number + " isn't on the disk!");
            SendLine(io, "Please inform the SysOp.");
            WriteLog(ctx, "Error: Could not find .VTE file for booth #" + number + "!");
            PressAnyKey(io);
            return WalkOn::kNextBooth;
        case BoothOpening::kMustVoteFirst:
            SendLine(io, "");
            SendLine(io, CodeLRed(t) +
                             "Sorry, in order to view the results, you must vote on this booth (#" +
                             number + ") first.");
            if (walk == ResultsWalk::kAllBooths) {
                SendLine(io, "");
                return AskContinue(io, DefaultAnswer::kYes) ? WalkOn::kNextBooth : WalkOn::kEndWalk;
            }
            PressAnyKey(io);
            return WalkOn::kNextBooth;
        case BoothOpening::kNoAccess:
        case BoothOpening::kVoterLimit:
            TellBoothRefusal(io, ctx.config, ctx.voting.booth, booth, opening);
            return WalkOn::kNextBooth;
        case BoothOpening::kOpened:
            break;
    }

    if (walk == ResultsWalk::kOneBooth) AskResultStyle(io, style);
    const ShownResults shown = ResultsToShow(ctx, booth);
    if (shown.booth.TotalVotes <= 0) {
        SendLine(io, "");
        SendLine(io, CodeLRed(t) + "No one has voted on this booth (#" + number +
                         ") yet. Why don't you?");
        PressAnyKey(io);
        return WalkOn::kNextBooth;
    }
    // The chart hands the walk's question to the graph when one follows.
    WalkOn on = WalkOn::kNextBooth;
    if (style.showChart) on = ShowResultChart(io, booth, shown, style, walk);
    if (style.showGraph) on = ShowResultGraph(io, booth, shown, walk);
    return on;
}

}  // namespace

void ShowResults(DoorContext& ctx, int16_t booth, ResultsWalk walk) {
    ResultStyle style;
    if (walk == ResultsWalk::kAllBooths) AskResultStyle(CallerIoOf(ctx.term), style);
    for (; booth <= ctx.config.boothCount; ++booth) {
        const WalkOn on = ShowBoothResults(ctx, booth, walk, style);
        if (walk == ResultsWalk::kOneBooth || on == WalkOn::kEndWalk) break;
    }
}

void ResultsCommand(DoorContext& ctx) {
    Terminal& t = ctx.term;
    const CallerIo io = CallerIoOf(t);
    ClearScreen(t);
    bool listed = false;
    int16_t answer = 0;
    do {
        SendLine(io, "");
        SetColor(io, "lgreen");
        SendLine(io, "<Results>");
        if (!listed) {
            ListBooths(ctx);
            listed = true;
        }
        answer = ChooseBooth(ctx);
        if (answer == kAllBoothsChosen) {
            ShowResults(ctx, 1, ResultsWalk::kAllBooths);
        } else if (answer > 0) {
            ShowResults(ctx, answer, ResultsWalk::kOneBooth);
        }
    } while (answer != 0);
}

}  // namespace ballotix
