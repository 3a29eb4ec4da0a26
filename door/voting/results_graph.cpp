// The results bar graph: laid out on the screen with cursor positioning for callers with
// ANSI, as plain scrolling lines for the others.
#include <algorithm>
#include <string>

#include "base/text_helpers.h"
#include "door/records/booth_file.h"
#include "door/session/door_context.h"
#include "door/voting/booth_list.h"
#include "door/voting/caller_line.h"
#include "door/voting/results.h"
#include "door/voting/results_graph.h"
#include "door/voting/shown_text.h"
#include "door/voting/statistics.h"
#include "term/colors.h"
#include "term/output.h"
#include "term/prompts.h"
#include "term/screen_model.h"

namespace ballotix {
namespace {

// Code page 437 box characters.
constexpr char kHorizontal = static_cast<char>(196);
constexpr char kCorner = static_cast<char>(218);
constexpr char kVertical = static_cast<char>(179);
constexpr char kBlock = static_cast<char>(219);

constexpr int kBarsPerAnsiPage = 12;
constexpr int kFirstBarRow = 7;
constexpr int kLastBarRow = 19;
constexpr int kPlainPause = 17;
// A damaged file (more votes on a choice than on the booth) must not flood the line.
constexpr int32_t kLongestBarDrawn = 255;

constexpr std::string_view kScaleLine =
    "                                   0%  10% 20% 30% 40% 50% 60% 70% 80% 90% 100%";

// A mark under every 10 % of the scale, from column 36.
std::string ScaleMarks(char mark) {
    std::string marks(35, ' ');
    for (int i = 0; i < 10; ++i) marks += std::string(1, mark) + "   ";
    return marks + mark + "  ";
}

void GraphHeader(DoorContext& ctx, int16_t booth) {
    Terminal& t = ctx.term;
    const int16_t ch = t.CurrentChannel;
    const BoothRecord& b = ctx.voting.booth;
    SendText(t, ch, CodeLBlue(t) + "#" + IntToStr(booth) + ": ");
    SetColor(t, ch, "lcyan");
    SendText(t, ch, ShownText(b.BoothName));
    SetColor(t, ch, "lblue");
    CallerLine(ctx, " Created by: " + CodeLCyan(t) + CutText(ShownText(b.Creator), 20) +
                        CodeLBlue(t) + " on " + CodeLCyan(t) + ShownText(b.CreatedOn) +
                        CodeLBlue(t) + " Votes: " + CodeLCyan(t) + IntToStr(b.TotalVotes));
    SetColor(t, ch, "lblue");
    SendText(t, ch, "Q: ");
    CallerLine(ctx, CodeLCyan(t) + ShownText(b.Question));
    SetColor(t, ch, "lyellow");
}

void BarLine(DoorContext& ctx, int i) {
    Terminal& t = ctx.term;
    const int16_t ch = t.CurrentChannel;
    const ChoiceEntry& choice = ctx.voting.booth.Choices[i];
    const std::string votes = IntToStr(choice.Votes);
    SetColor(t, ch, "lcyan");
    PadWrite(CallerIoOf(ctx.term), ShownText(choice.Text), " " + votes, 30);
    const int blanks = 4 - static_cast<int>(votes.size());
    if (blanks >= 1) SendText(t, ch, std::string(blanks, ' '));
    if (t.AnsiEnabled) {
        SendText(t, ch, CodeLYellow(t) + kVertical + CodeLCyan(t));
    } else {
        SendText(t, ch, "|");
    }
    const int32_t bar = BarLength(choice.Votes, ctx.voting.booth.TotalVotes);
    const int32_t drawn = std::clamp(bar, 0, kLongestBarDrawn);
    SendText(t, ch, std::string(drawn, t.AnsiEnabled ? kBlock : '*'));
    if (bar <= 40) SendText(t, ch, std::string(41 - drawn, ' '));
    CallerLine(ctx, "");
}

void AnsiGraph(DoorContext& ctx, int16_t booth) {
    Terminal& t = ctx.term;
    const int16_t ch = t.CurrentChannel;
    ClearScreen(t);
    AnsiGotoXY(ctx, 1, 1);
    GraphHeader(ctx, booth);

    AnsiGotoXY(ctx, 1, 3);
    SendText(t, ch, std::string(80, kHorizontal));
    AnsiGotoXY(ctx, 1, 4);
    SetColor(t, ch, "lwhite");
    SendText(t, ch, "Choice");
    AnsiGotoXY(ctx, 32, 4);
    CallerLine(ctx, "Votes");
    SetColor(t, ch, "lyellow");
    SendText(t, ch, std::string(80, kCorner));
    AnsiGotoXY(ctx, 1, 20);
    SendText(t, ch, std::string(80, kCorner));
    CallerLine(ctx, ScaleMarks(kVertical));
    SendText(t, ch, kScaleLine);
    AnsiGotoXY(ctx, 1, kFirstBarRow);

    // Each page of bars overwrites the one before on rows 7 to 18.
    int counter = 0;
    const int32_t listed = ListedChoices(ctx.voting.booth.ChoiceCount);
    for (int i = 1; i <= listed; ++i) {
        BarLine(ctx, i);
        if (++counter == kBarsPerAnsiPage) {
            if (!ContinueAtBottom(ctx, DefaultAnswer::kYes)) break;
            counter = 0;
            AnsiGotoXY(ctx, 1, kFirstBarRow);
        }
    }
    // Bars of the previous page below the last one drawn are wiped. The row comes from the
    // local screen, which follows the caller's screen while the local display is on.
    if (ctx.voting.booth.ChoiceCount > kBarsPerAnsiPage) {
        for (int row = WhereY(t.screen); row <= kLastBarRow; ++row)
            CallerLine(ctx, std::string(79, ' '));
    }
    AnsiGotoXY(ctx, 1, 23);
}

void PlainGraph(DoorContext& ctx, int16_t booth) {
    Terminal& t = ctx.term;
    const int16_t ch = t.CurrentChannel;
    CallerLine(ctx, "");
    GraphHeader(ctx, booth);
    SendText(t, ch, std::string(80, '-'));
    PadWrite(CallerIoOf(ctx.term), "Choice", "Votes", 30);
    CallerLine(ctx, "");
    SendText(t, ch, std::string(80, '-'));
    CallerLine(ctx, "");

    const int32_t listed = ListedChoices(ctx.voting.booth.ChoiceCount);
    for (int i = 1; i <= listed; ++i) {
        BarLine(ctx, i);
        if ((i == kPlainPause || i == kMaxChoices) && !ContinueAtBottom(ctx, DefaultAnswer::kYes))
            break;
    }
    SetColor(t, ch, "lyellow");
    CallerLine(ctx, std::string(79, '_'));
    CallerLine(ctx, ScaleMarks('|'));
    CallerLine(ctx, kScaleLine);
}

}  // namespace

WalkOn ShowResultGraph(DoorContext& ctx, int16_t booth, ResultsWalk walk) {
    Terminal& t = ctx.term;
    const int16_t ch = t.CurrentChannel;
    if (t.AnsiEnabled) {
        AnsiGraph(ctx, booth);
    } else {
        PlainGraph(ctx, booth);
    }

    PromptKey({t, ch}, CodeLMagenta(t) + "Press any key to continue...");
    SendText(t, ch, std::string(29, '\b'));
    CallerLine(ctx, "");
    const WalkOn on = ShowStatisticsAndPause(CallerIoOf(ctx.term), ctx.voting.booth, walk);
    CallerLine(ctx, "");
    return on;
}

}  // namespace ballotix
