// The list of a booth's choices, the choice prompt, and a choice the caller adds.
#include <string>

#include "base/number_reader.h"
#include "base/text_helpers.h"
#include "door/records/booth_file.h"
#include "door/voting/choices.h"
#include "door/voting/shown_text.h"
#include "term/caller_io.h"
#include "term/colors.h"
#include "term/output.h"
#include "term/prompts.h"

namespace ballotix {
namespace {

// The first stop of the list. The next comes only at kMaxChoices, so the choices after 17 run on
// without a question until then.
constexpr int kFirstChoicePage = 17;
constexpr int16_t kChoiceTextLimit = 30;

// The room check also keeps ChoiceCount + 1, the number "Other" goes by, from passing kMaxChoices.
bool OffersOther(const BoothRecord& booth) {
    return booth.MayAddChoice && booth.ChoiceCount < kMaxChoices;
}

}  // namespace

void ShowChoices(CallerIo io, const VotingState& voting, ChoiceExtras extras) {
    Terminal& t = io.term;
    const BoothRecord& booth = voting.booth;
    SetColor(io, "lblue");
    SendLine(io, "Present Choices-------");
    SendLine(io, "");

    if (booth.ChoiceCount == 0) {
        if (!booth.MayAddChoice) {
            SendLine(io, CodeLCyan(t) +
                             "Sorry, no choices are presently available. Please inform SysOp.");
        }
    } else {
        const int32_t listed = ListedChoices(booth.ChoiceCount);
        for (int i = 1; i <= listed; ++i) {
            SetColor(io, "lcyan");
            SendLine(io, IntToStr(i) + ". " + ShownText(booth.Choices[i].Text));
            if ((i == kFirstChoicePage || i == kMaxChoices) &&
                !AskContinue(io, DefaultAnswer::kYes))
                break;
        }
    }

    if (extras == ChoiceExtras::kLeftOut) return;
    if (OffersOther(booth))
        SendLine(io, IntToStr(booth.ChoiceCount + 1) + ". Other (add your own)");
    if (voting.callerVote.HasVoted) {
        SendLine(io, "");
        SetColor(io, "lmagenta");
        if (voting.callerVote.CurrentChoice == 0) {
            SendLine(io, "Your present vote: Unlisted");
        } else {
            SendLine(io, "Your present vote: #" + IntToStr(voting.callerVote.CurrentChoice));
        }
    }
}

int16_t ChooseChoice(CallerIo io, const VotingState& voting, VoteForcing forcing,
                     std::string_view prompt, ChoiceExtras extras) {
    const bool withOther = extras == ChoiceExtras::kOffered;
    Terminal& t = io.term;
    const BoothRecord& booth = voting.booth;
    const std::string shownPrompt = CutText(prompt, 80);
    for (;;) {
        int32_t result = 0;
        SendLine(io, "");
        SetColor(io, "lwhite");
        const int32_t highest =
            (withOther && OffersOther(booth)) ? booth.ChoiceCount + 1 : booth.ChoiceCount;
        const bool mustAnswer = forcing == VoteForcing::kMustAnswer && withOther && highest >= 1;
        SendText(io, shownPrompt + " [" + CodeWhite(t) + "1-" + IntToStr(highest) + CodeLWhite(t) +
                         "," + CodeWhite(t) + "L=ReList" + CodeLWhite(t) + "," + CodeWhite(t) +
                         "Enter=Quit" + CodeLWhite(t) + "]: ");
        const std::string answer = InputLine(io, "", 2, InputField::kShown);

        if (!answer.empty()) {
            const char first = UpperCase(answer.substr(0, 1))[0];
            if (first == 'L' || first == 'R') {
                SendLine(io, "");
                ShowChoices(io, voting, extras);
                continue;
            }
            if (first >= '1' && first <= '9') {
                const auto number = ParseNumberToken(answer, INT32_MIN, INT32_MAX);
                if (number && *number <= kMaxChoices) {
                    result = *number;
                } else {
                    SendLine(io, CodeLRed(t) + "Incorrect Input!");
                }
            } else {
                SendLine(io, CodeLRed(t) + "Incorrect Input!");
            }
        }

        if (result >= 1 && result <= highest) return static_cast<int16_t>(result);
        if (answer.empty() && !mustAnswer) return 0;
    }
}

bool AddUserChoice(CallerIo io, BoothRecord& booth) {
    Terminal& t = io.term;
    SetColor(io, "lgreen");
    SendLine(io, "<New Choice>");
    SendLine(io, "");
    SetColor(io, "lwhite");

    std::string text;
    for (;;) {
        text = InputLine(io, "Enter new choice:", kChoiceTextLimit, InputField::kShown);
        if (text.empty() || AskYesNo(io, CodeLWhite(t) + "Is this okay?", DefaultAnswer::kYes))
            break;
    }
    if (text.empty() || booth.ChoiceCount < 0 || booth.ChoiceCount >= kMaxChoices) return false;
    // Other callers see this text later: no escape sequences of this caller's reach them.
    ++booth.ChoiceCount;
    booth.Choices[booth.ChoiceCount] = ChoiceEntry{0, StripControlChars(text)};
    return true;
}

}  // namespace ballotix
