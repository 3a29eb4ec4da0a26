// Adding, editing and deleting the choices of the booth being edited.
#include "door/manage/choice_editing.h"

#include <string>

#include "base/text_helpers.h"
#include "door/manage/vote_counts.h"
#include "door/manage/voter_editing.h"
#include "door/records/booth_file.h"
#include "door/voting/choices.h"
#include "door/voting/shown_text.h"
#include "term/caller_io.h"
#include "term/colors.h"
#include "term/output.h"
#include "term/prompts.h"

namespace ballotix {
namespace {

constexpr int16_t kChoiceTextLength = 30;
constexpr uint8_t kEnter = 13;

// A key of the choice menus, echoed on a line of its own.
uint8_t AskKey(CallerIo io, std::string_view prompt) {
    const uint8_t key = UpperKey(PromptKey(io, prompt));
    SendLine(io, std::string(1, static_cast<char>(key)));
    return key;
}

// A choice text as typed, as other callers may see it: no control bytes.
std::string TypedChoiceText(CallerIo io, std::string_view prompt) {
    return StripControlChars(InputLine(io, prompt, kChoiceTextLength, InputField::kShown));
}

void ShowChoiceLine(CallerIo io, const BoothRecord& booth, int16_t n) {
    const ChoiceEntry& choice = booth.Choices[n];
    SendLine(io, "");
    SetColor(io, "lblue");
    SendText(io, "Choice #" + IntToStr(n) + ": ");
    SetColor(io, "lcyan");
    SendLine(io, ShownText(choice.Text));
    SetColor(io, "lblue");
    SendText(io, "Number of votes: ");
    SetColor(io, "lcyan");
    SendLine(io, IntToStr(choice.Votes));
    SendLine(io, "");
}

// Takes choice n out of the booth and its voters out of the list; later choices and the
// voters of later choices move down by one.
void RemoveChoice(BoothRecord& booth, VoterList& voters, int16_t n) {
    const int32_t count = booth.Choices[n].Votes;
    int64_t removed = 0;
    if (count != 0) {
        for (int i = 1; i <= voters.count;) {
            if (voters.entries[i].ChoiceNumber == n) {
                for (int j = i; j < voters.count; ++j) voters.entries[j] = voters.entries[j + 1];
                voters.entries[voters.count--] = VoterEntry{};
                ++removed;
            } else {
                ++i;
            }
        }
        // Votes counted without a named voter (a voter file that was lost) stand as blank
        // entries; as many of them go as the choice had votes beyond its named voters, so
        // that the list keeps one entry per counted vote.
        for (int i = voters.count; i >= 1 && removed < count; --i) {
            if (voters.entries[i].VoterName.empty() && voters.entries[i].ChoiceNumber == 0) {
                for (int j = i; j < voters.count; ++j) voters.entries[j] = voters.entries[j + 1];
                voters.entries[voters.count--] = VoterEntry{};
                ++removed;
            }
        }
        // The total follows the entries taken out, so the list keeps one entry per vote.
        AddToCount(booth.TotalVotes, -static_cast<int64_t>(removed));
    }
    for (int i = 1; i <= voters.count; ++i) {
        if (voters.entries[i].ChoiceNumber > n) --voters.entries[i].ChoiceNumber;
    }
    const int32_t last = ListedChoices(booth.ChoiceCount);
    for (int k = n; k < last; ++k) booth.Choices[k] = booth.Choices[k + 1];
    booth.Choices[last] = ChoiceEntry{};
    booth.ChoiceCount = last - 1;
}

}  // namespace

void AddChoice(CallerIo io, VotingState& voting) {
    BoothRecord& booth = voting.booth;
    if (booth.ChoiceCount >= kMaxChoices) {
        SendLine(io, "");
        SendLine(io, CodeLRed(io.term) +
                         "Sorry, the maximum number of choices has already been entered!");
        PressAnyKey(io);
        return;
    }
    ShowChoices(io, voting, ChoiceExtras::kLeftOut);
    SendLine(io, "");
    SetColor(io, "lgreen");
    SendLine(io, "<New Choice>");
    SendLine(io, "");
    SetColor(io, "lwhite");
    const std::string text = TypedChoiceText(io, "Enter new choice:");
    if (text.empty()) return;
    booth.ChoiceCount = ListedChoices(booth.ChoiceCount) + 1;
    booth.Choices[booth.ChoiceCount] = ChoiceEntry{0, text};
}

void EditChoice(CallerIo io, VotingState& voting) {
    BoothRecord& booth = voting.booth;
    for (;;) {
        SendLine(io, "");
        SetColor(io, "lgreen");
        SendLine(io, "<Edit a Choice>");
        const int16_t n = ChooseChoice(io, voting, VoteForcing::kMayQuit, "Enter choice to edit",
                                       ChoiceExtras::kLeftOut);
        if (n == 0) return;
        if (n < 1 || n > ListedChoices(booth.ChoiceCount)) continue;
        for (;;) {
            ShowChoiceLine(io, voting.booth, n);
            SetColor(io, "lcyan");
            const uint8_t key = AskKey(io, "Edit C)hoice name or N)umber of Votes? [Enter=quit]: ");
            SetColor(io, "lwhite");
            if (key == kEnter) break;
            if (key == 'C') {
                const std::string text = TypedChoiceText(io, "Enter new choice name:");
                if (!text.empty()) booth.Choices[n].Text = text;
            } else if (key == 'N') {
                for (;;) {
                    const uint8_t key2 =
                        AskKey(io, "I)ncrease or D)ecrease the votes on this booth? [Enter=quit]:");
                    if (key2 == kEnter) break;
                    if (key2 == 'I') AddVoter(io, voting, n);
                    if (key2 == 'D') DeleteVoter(io, voting, n);
                }
            }
        }
    }
}

void DeleteChoice(CallerIo io, VotingState& voting) {
    BoothRecord& booth = voting.booth;
    SetColor(io, "lred");
    SendLine(io, "<Delete a Choice>");
    for (;;) {
        const int16_t n = ChooseChoice(io, voting, VoteForcing::kMayQuit, "Enter choice to delete",
                                       ChoiceExtras::kLeftOut);
        if (n == 0) return;
        if (n < 1 || n > ListedChoices(booth.ChoiceCount)) continue;
        SendLine(io, "");
        SetColor(io, "lcyan");
        SendLine(io, "Choice #        : " + IntToStr(n));
        SendLine(io, "Choice Name     : " + ShownText(booth.Choices[n].Text));
        SendLine(io, "Number of Votes : " + IntToStr(booth.Choices[n].Votes));
        SendLine(io, "");
        SetColor(io, "lblue");
        if (!AskYesNo(io, "Delete this choice?", DefaultAnswer::kYes)) continue;
        RemoveChoice(booth, voting.voters, n);
        SendLine(io, "");
        SetColor(io, "lred");
        SendText(io, "Choice #" + IntToStr(n) + " deleted!");
        SendLine(io, "");
    }
}

}  // namespace ballotix
