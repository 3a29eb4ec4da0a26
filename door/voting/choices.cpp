// The list of a booth's choices, the choice prompt, and a choice the caller adds.
#include <algorithm>
#include <string>

#include "door/booth_file.h"
#include "door/door_context.h"
#include "door/voting/vote.h"
#include "term/number_reader.h"
#include "term/output.h"
#include "term/prompts.h"
#include "term/text_helpers.h"

namespace ballotix {
namespace {

constexpr int kFirstChoicePage = 17;
constexpr int16_t kChoiceTextLimit = 30;

void Line(DoorContext& ctx, std::string_view text) {
    SendLine(ctx.term, ctx.term.CurrentChannel, text);
}

// The choices of the table that exist; a damaged count never reaches past it.
int ListedChoices(const BoothRecord& booth) {
    return std::clamp(booth.ChoiceCount, 0, static_cast<int32_t>(kMaxChoices));
}

bool OffersOther(const BoothRecord& booth) {
    return booth.MayAddChoice && booth.ChoiceCount < kMaxChoices;
}

}  // namespace

void ShowChoices(DoorContext& ctx, bool withExtras) {
    Terminal& t = ctx.term;
    const BoothRecord& booth = ctx.booth;
    SetColor(t, t.CurrentChannel, "lblue");
    Line(ctx, "Present Choices-------");
    Line(ctx, "");

    if (booth.ChoiceCount == 0) {
        if (!booth.MayAddChoice) {
            Line(ctx,
                 CodeLCyan(t) + "Sorry, no choices are presently available. Please inform SysOp.");
        }
    } else {
        const int listed = ListedChoices(booth);
        for (int i = 1; i <= listed; ++i) {
            SetColor(t, t.CurrentChannel, "lcyan");
            Line(ctx, IntToStr(i) + ". " + booth.Choices[i].Text);
            if ((i == kFirstChoicePage || i == kMaxChoices) && !AskContinue(t, true)) break;
        }
    }

    if (!withExtras) return;
    if (OffersOther(booth)) Line(ctx, IntToStr(booth.ChoiceCount + 1) + ". Other (add your own)");
    if (ctx.callerVote.HasVoted) {
        Line(ctx, "");
        SetColor(t, t.CurrentChannel, "lmagenta");
        if (ctx.callerVote.CurrentChoice == 0) {
            Line(ctx, "Your present vote: Unlisted");
        } else {
            Line(ctx, "Your present vote: #" + IntToStr(ctx.callerVote.CurrentChoice));
        }
    }
}

int16_t ChooseChoice(DoorContext& ctx, std::string_view prompt, bool withOther) {
    Terminal& t = ctx.term;
    const BoothRecord& booth = ctx.booth;
    const std::string shownPrompt = CutText(prompt, 80);
    for (;;) {
        int32_t result = 0;
        Line(ctx, "");
        SetColor(t, t.CurrentChannel, "lwhite");
        const int32_t highest =
            (withOther && OffersOther(booth)) ? booth.ChoiceCount + 1 : booth.ChoiceCount;
        const bool mustAnswer = ctx.options.forceVote && withOther && highest >= 1;
        SendText(t, t.CurrentChannel,
                 shownPrompt + " [" + CodeWhite(t) + "1-" + IntToStr(highest) + CodeLWhite(t) +
                     "," + CodeWhite(t) + "L=ReList" + CodeLWhite(t) + "," + CodeWhite(t) +
                     "Enter=Quit" + CodeLWhite(t) + "]: ");
        const std::string answer = InputLine(t, t.CurrentChannel, "", 2, true);

        if (!answer.empty()) {
            const char first = UpperCase(answer.substr(0, 1))[0];
            if (first == 'L' || first == 'R') {
                Line(ctx, "");
                ShowChoices(ctx, withOther);
                continue;
            }
            if (first >= '1' && first <= '9') {
                const auto number = ParseNumberToken(answer, INT32_MIN, INT32_MAX);
                if (number && *number <= kMaxChoices) {
                    result = *number;
                } else {
                    Line(ctx, CodeLRed(t) + "Incorrect Input!");
                }
            } else {
                Line(ctx, CodeLRed(t) + "Incorrect Input!");
            }
        }

        if (result >= 1 && result <= highest) return static_cast<int16_t>(result);
        if (answer.empty() && !mustAnswer) return 0;
    }
}

bool AddUserChoice(DoorContext& ctx) {
    Terminal& t = ctx.term;
    SetColor(t, t.CurrentChannel, "lgreen");
    Line(ctx, "<New Choice>");
    Line(ctx, "");
    SetColor(t, t.CurrentChannel, "lwhite");

    std::string text;
    for (;;) {
        text = InputLine(t, t.CurrentChannel, "Enter new choice:", kChoiceTextLimit, true);
        if (text.empty() || AskYesNo(t, CodeLWhite(t) + "Is this okay?", true)) break;
    }
    BoothRecord& booth = ctx.booth;
    if (text.empty() || booth.ChoiceCount < 0 || booth.ChoiceCount >= kMaxChoices) return false;
    // Other callers see this text later: no escape sequences of this caller's reach them.
    ++booth.ChoiceCount;
    booth.Choices[booth.ChoiceCount] = ChoiceEntry{0, StripControlChars(text)};
    return true;
}

}  // namespace ballotix
