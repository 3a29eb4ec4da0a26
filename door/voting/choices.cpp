// The list of a booth's choices, the choice prompt, and a choice the caller adds.
#include <string>

#include "base/number_reader.h"
#include "base/text_helpers.h"
#include "door/records/booth_file.h"
#include "door/session/door_context.h"
#include "door/voting/caller_line.h"
#include "door/voting/choices.h"
#include "door/voting/shown_text.h"
#include "term/caller_io.h"
#include "term/output.h"
#include "term/prompts.h"

namespace ballotix {
namespace {

constexpr int kFirstChoicePage = 17;
constexpr int16_t kChoiceTextLimit = 30;

bool OffersOther(const BoothRecord& booth) {
    return booth.MayAddChoice && booth.ChoiceCount < kMaxChoices;
}

}  // namespace

void ShowChoices(DoorContext& ctx, ChoiceExtras extras) {
    Terminal& t = ctx.term;
    const BoothRecord& booth = ctx.voting.booth;
    SetColor(t, t.CurrentChannel, "lblue");
    CallerLine(ctx, "Present Choices-------");
    CallerLine(ctx, "");

    if (booth.ChoiceCount == 0) {
        if (!booth.MayAddChoice) {
            CallerLine(ctx, CodeLCyan(t) +
                                "Sorry, no choices are presently available. Please inform SysOp.");
        }
    } else {
        const int32_t listed = ListedChoices(booth.ChoiceCount);
        for (int i = 1; i <= listed; ++i) {
            SetColor(t, t.CurrentChannel, "lcyan");
            CallerLine(ctx, IntToStr(i) + ". " + ShownText(booth.Choices[i].Text));
            if ((i == kFirstChoicePage || i == kMaxChoices) &&
                !AskContinue(CallerIoOf(t), DefaultAnswer::kYes))
                break;
        }
    }

    if (extras == ChoiceExtras::kLeftOut) return;
    if (OffersOther(booth))
        CallerLine(ctx, IntToStr(booth.ChoiceCount + 1) + ". Other (add your own)");
    if (ctx.voting.callerVote.HasVoted) {
        CallerLine(ctx, "");
        SetColor(t, t.CurrentChannel, "lmagenta");
        if (ctx.voting.callerVote.CurrentChoice == 0) {
            CallerLine(ctx, "Your present vote: Unlisted");
        } else {
            CallerLine(ctx, "Your present vote: #" + IntToStr(ctx.voting.callerVote.CurrentChoice));
        }
    }
}

int16_t ChooseChoice(DoorContext& ctx, std::string_view prompt, ChoiceExtras extras) {
    const bool withOther = extras == ChoiceExtras::kOffered;
    Terminal& t = ctx.term;
    const BoothRecord& booth = ctx.voting.booth;
    const std::string shownPrompt = CutText(prompt, 80);
    for (;;) {
        int32_t result = 0;
        CallerLine(ctx, "");
        SetColor(t, t.CurrentChannel, "lwhite");
        const int32_t highest =
            (withOther && OffersOther(booth)) ? booth.ChoiceCount + 1 : booth.ChoiceCount;
        const bool mustAnswer = ctx.options.forceVote && withOther && highest >= 1;
        SendText(t, t.CurrentChannel,
                 shownPrompt + " [" + CodeWhite(t) + "1-" + IntToStr(highest) + CodeLWhite(t) +
                     "," + CodeWhite(t) + "L=ReList" + CodeLWhite(t) + "," + CodeWhite(t) +
                     "Enter=Quit" + CodeLWhite(t) + "]: ");
        const std::string answer = InputLine(CallerIoOf(t), "", 2, InputField::kShown);

        if (!answer.empty()) {
            const char first = UpperCase(answer.substr(0, 1))[0];
            if (first == 'L' || first == 'R') {
                CallerLine(ctx, "");
                ShowChoices(ctx, extras);
                continue;
            }
            if (first >= '1' && first <= '9') {
                const auto number = ParseNumberToken(answer, INT32_MIN, INT32_MAX);
                if (number && *number <= kMaxChoices) {
                    result = *number;
                } else {
                    CallerLine(ctx, CodeLRed(t) + "Incorrect Input!");
                }
            } else {
                CallerLine(ctx, CodeLRed(t) + "Incorrect Input!");
            }
        }

        if (result >= 1 && result <= highest) return static_cast<int16_t>(result);
        if (answer.empty() && !mustAnswer) return 0;
    }
}

bool AddUserChoice(DoorContext& ctx) {
    Terminal& t = ctx.term;
    SetColor(t, t.CurrentChannel, "lgreen");
    CallerLine(ctx, "<New Choice>");
    CallerLine(ctx, "");
    SetColor(t, t.CurrentChannel, "lwhite");

    std::string text;
    for (;;) {
        text = InputLine(CallerIoOf(t), "Enter new choice:", kChoiceTextLimit, InputField::kShown);
        if (text.empty() ||
            AskYesNo(CallerIoOf(t), CodeLWhite(t) + "Is this okay?", DefaultAnswer::kYes))
            break;
    }
    BoothRecord& booth = ctx.voting.booth;
    if (text.empty() || booth.ChoiceCount < 0 || booth.ChoiceCount >= kMaxChoices) return false;
    // Other callers see this text later: no escape sequences of this caller's reach them.
    ++booth.ChoiceCount;
    booth.Choices[booth.ChoiceCount] = ChoiceEntry{0, StripControlChars(text)};
    return true;
}

}  // namespace ballotix
