// The results bar graph: laid out on the screen with cursor positioning for callers with
// ANSI, as plain scrolling lines for the others.
#include <algorithm>
#include <string>

#include "base/text_helpers.h"
#include "door/records/booth_file.h"
#include "door/voting/booth_list.h"
#include "door/voting/results.h"
#include "door/voting/results_graph.h"
#include "door/voting/shown_text.h"
#include "door/voting/statistics.h"
#include "term/caller_io.h"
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

// Twelve bars from row 7 fill rows 7 to 18, which leaves row 19 free above the rule on row 20.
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
    // 35 blanks put the first mark in column 36, under the upright of the bars. The marks are 4
    // columns apart because 40 columns stand for 100 %, so the last is in column 76.
    std::string marks(35, ' ');
    for (int i = 0; i < 10; ++i) marks += std::string(1, mark) + "   ";
    return marks + mark + "  ";
}

void GraphHeader(CallerIo io, int16_t booth, const BoothRecord& b) {
    Terminal& t = io.term;
    SendText(io, CodeLBlue(t) + "#" + IntToStr(booth) + ": ");
    SetColor(io, "lcyan");
    SendText(io, ShownText(b.BoothName));
    SetColor(io, "lblue");
    SendLine(io, " Created by: " + CodeLCyan(t) + CutText(ShownText(b.Creator), 20) + CodeLBlue(t) +
                     " on " + CodeLCyan(t) + ShownText(b.CreatedOn) + CodeLBlue(t) +
                     " Votes: " + CodeLCyan(t) + IntToStr(b.TotalVotes));
    SetColor(io, "lblue");
    SendText(io, "Q: ");
    SendLine(io, CodeLCyan(t) + ShownText(b.Question));
    SetColor(io, "lyellow");
}

void BarLine(CallerIo io, const BoothRecord& b, int i) {
    Terminal& t = io.term;
    const ChoiceEntry& choice = b.Choices[i];
    const std::string votes = IntToStr(choice.Votes);
    SetColor(io, "lcyan");
    PadWrite(io, ShownText(choice.Text), " " + votes, 30);
    const int blanks = 4 - static_cast<int>(votes.size());
    if (blanks >= 1) SendText(io, std::string(blanks, ' '));
    if (t.AnsiEnabled) {
        SendText(io, CodeLYellow(t) + kVertical + CodeLCyan(t));
    } else {
        SendText(io, "|");
    }
    const int32_t bar = BarLength(choice.Votes, b.TotalVotes);
    const int32_t drawn = std::clamp(bar, 0, kLongestBarDrawn);
    SendText(io, std::string(drawn, t.AnsiEnabled ? kBlock : '*'));
    if (bar <= 40) SendText(io, std::string(41 - drawn, ' '));
    SendLine(io, "");
}

// The rule under the header; in a league booth it carries the league line, so every other
// row of the layout stays where it is.
std::string HeaderRule(Terminal& t, const std::string& leagueLine) {
    if (leagueLine.empty()) return std::string(80, kHorizontal);
    const std::string line = CutText(leagueLine, 74);
    return std::string(2, kHorizontal) + " " + CodeLCyan(t) + line + CodeLYellow(t) + " " +
           std::string(80 - 4 - line.size(), kHorizontal);
}

void AnsiGraph(CallerIo io, int16_t booth, const ShownResults& shown) {
    Terminal& t = io.term;
    const BoothRecord& b = shown.booth;
    ClearScreen(t);
    AnsiGotoXY(io, 1, 1);
    GraphHeader(io, booth, b);

    AnsiGotoXY(io, 1, 3);
    SendText(io, HeaderRule(t, shown.leagueLine));
    AnsiGotoXY(io, 1, 4);
    SetColor(io, "lwhite");
    SendText(io, "Choice");
    AnsiGotoXY(io, 32, 4);
    SendLine(io, "Votes");
    SetColor(io, "lyellow");
    SendText(io, std::string(80, kCorner));
    AnsiGotoXY(io, 1, 20);
    SendText(io, std::string(80, kCorner));
    SendLine(io, ScaleMarks(kVertical));
    SendText(io, kScaleLine);
    AnsiGotoXY(io, 1, kFirstBarRow);

    // Each page of bars overwrites the one before on rows 7 to 18.
    int counter = 0;
    const int32_t listed = ListedChoices(b.ChoiceCount);
    for (int i = 1; i <= listed; ++i) {
        BarLine(io, b, i);
        if (++counter == kBarsPerAnsiPage) {
            if (!ContinueAtBottom(io, DefaultAnswer::kYes)) break;
            counter = 0;
            AnsiGotoXY(io, 1, kFirstBarRow);
        }
    }
    // Bars of the previous page below the last one drawn are wiped. The row comes from the
    // local screen, which follows the caller's screen while the local display is on.
    if (b.ChoiceCount > kBarsPerAnsiPage) {
        for (int row = WhereY(t.screen); row <= kLastBarRow; ++row)
            SendLine(io, std::string(79, ' '));
    }
    AnsiGotoXY(io, 1, 23);
}

void PlainGraph(CallerIo io, int16_t booth, const ShownResults& shown) {
    const BoothRecord& b = shown.booth;
    SendLine(io, "");
    GraphHeader(io, booth, b);
    if (!shown.leagueLine.empty()) SendLine(io, shown.leagueLine);
    SendText(io, std::string(80, '-'));
    PadWrite(io, "Choice", "Votes", 30);
    SendLine(io, "");
    SendText(io, std::string(80, '-'));
    SendLine(io, "");

    const int32_t listed = ListedChoices(b.ChoiceCount);
    for (int i = 1; i <= listed; ++i) {
        BarLine(io, b, i);
        if ((i == kPlainPause || i == kMaxChoices) && !ContinueAtBottom(io, DefaultAnswer::kYes))
            break;
    }
    SetColor(io, "lyellow");
    SendLine(io, std::string(79, '_'));
    SendLine(io, ScaleMarks('|'));
    SendLine(io, kScaleLine);
}

}  // namespace

WalkOn ShowResultGraph(CallerIo io, int16_t booth, const ShownResults& shown, ResultsWalk walk) {
    Terminal& t = io.term;
    if (t.AnsiEnabled) {
        AnsiGraph(io, booth, shown);
    } else {
        PlainGraph(io, booth, shown);
    }

    PromptKey(io, CodeLMagenta(t) + "Press any key to continue...");
    SendText(io, std::string(29, '\b'));
    SendLine(io, "");
    const WalkOn on = ShowStatisticsAndPause(io, shown.booth, walk);
    SendLine(io, "");
    return on;
}

}  // namespace ballotix
