// Adding, editing and deleting the choices of the booth being edited.
#include "door/manage/choice_editing.h"

#include <string>

#include "base/text_helpers.h"
#include "door/manage/vote_counts.h"
#include "door/manage/voter_editing.h"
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

constexpr int16_t kChoiceTextLength = 30;
constexpr uint8_t kEnter = 13;

// A key of the choice menus, echoed on a line of its own.
uint8_t AskKey(DoorContext& ctx, std::string_view prompt) {
    const uint8_t key = UpperKey(PromptKey(CallerIoOf(ctx.term), prompt));
    CallerLine(ctx, std::string(1, static_cast<char>(key)));
    return key;
}

// A choice text as typed, as other callers may see it: no control bytes.
std::string TypedChoiceText(DoorContext& ctx, std::string_view prompt) {
    return StripControlChars(
        InputLine(CallerIoOf(ctx.term), prompt, kChoiceTextLength, InputField::kShown));
}

void ShowChoiceLine(DoorContext& ctx, int16_t n) {
    Terminal& t = ctx.term;
    const ChoiceEntry& choice = ctx.voting.booth.Choices[n];
    CallerLine(ctx, "");
    CallerColor(ctx, "lblue");
    SendText(t, t.CurrentChannel, "Choice #" + IntToStr(n) + ": ");
    CallerColor(ctx, "lcyan");
    CallerLine(ctx, ShownText(choice.Text));
    CallerColor(ctx, "lblue");
    SendText(t, t.CurrentChannel, "Number of votes: ");
    CallerColor(ctx, "lcyan");
    CallerLine(ctx, IntToStr(choice.Votes));
    CallerLine(ctx, "");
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

void AddChoice(DoorContext& ctx) {
    BoothRecord& booth = ctx.voting.booth;
    if (booth.ChoiceCount >= kMaxChoices) {
        CallerLine(ctx, "");
        CallerLine(ctx, CodeLRed(ctx.term) +
                            "Sorry, the maximum number of choices has already been entered!");
        PressAnyKey(CallerIoOf(ctx.term));
        return;
    }
    ShowChoices(CallerIoOf(ctx.term), ctx.voting, ChoiceExtras::kLeftOut);
    CallerLine(ctx, "");
    CallerColor(ctx, "lgreen");
    CallerLine(ctx, "<New Choice>");
    CallerLine(ctx, "");
    CallerColor(ctx, "lwhite");
    const std::string text = TypedChoiceText(ctx, "Enter new choice:");
    if (text.empty()) return;
    booth.ChoiceCount = ListedChoices(booth.ChoiceCount) + 1;
    booth.Choices[booth.ChoiceCount] = ChoiceEntry{0, text};
}

void EditChoice(DoorContext& ctx) {
    BoothRecord& booth = ctx.voting.booth;
    for (;;) {
        CallerLine(ctx, "");
        CallerColor(ctx, "lgreen");
        CallerLine(ctx, "<Edit a Choice>");
        const int16_t n = ChooseChoice(CallerIoOf(ctx.term), ctx.voting, VoteForcing::kMayQuit,
                                       "Enter choice to edit", ChoiceExtras::kLeftOut);
        if (n == 0) return;
        if (n < 1 || n > ListedChoices(booth.ChoiceCount)) continue;
        for (;;) {
            ShowChoiceLine(ctx, n);
            CallerColor(ctx, "lcyan");
            const uint8_t key =
                AskKey(ctx, "Edit C)hoice name or N)umber of Votes? [Enter=quit]: ");
            CallerColor(ctx, "lwhite");
            if (key == kEnter) break;
            if (key == 'C') {
                const std::string text = TypedChoiceText(ctx, "Enter new choice name:");
                if (!text.empty()) booth.Choices[n].Text = text;
            } else if (key == 'N') {
                for (;;) {
                    const uint8_t key2 = AskKey(
                        ctx, "I)ncrease or D)ecrease the votes on this booth? [Enter=quit]:");
                    if (key2 == kEnter) break;
                    if (key2 == 'I') AddVoter(ctx, n);
                    if (key2 == 'D') DeleteVoter(ctx, n);
                }
            }
        }
    }
}

void DeleteChoice(DoorContext& ctx) {
    BoothRecord& booth = ctx.voting.booth;
    CallerColor(ctx, "lred");
    CallerLine(ctx, "<Delete a Choice>");
    for (;;) {
        const int16_t n = ChooseChoice(CallerIoOf(ctx.term), ctx.voting, VoteForcing::kMayQuit,
                                       "Enter choice to delete", ChoiceExtras::kLeftOut);
        if (n == 0) return;
        if (n < 1 || n > ListedChoices(booth.ChoiceCount)) continue;
        CallerLine(ctx, "");
        CallerColor(ctx, "lcyan");
        CallerLine(ctx, "Choice #        : " + IntToStr(n));
        CallerLine(ctx, "Choice Name     : " + ShownText(booth.Choices[n].Text));
        CallerLine(ctx, "Number of Votes : " + IntToStr(booth.Choices[n].Votes));
        CallerLine(ctx, "");
        CallerColor(ctx, "lblue");
        if (!AskYesNo(CallerIoOf(ctx.term), "Delete this choice?", DefaultAnswer::kYes)) continue;
        RemoveChoice(booth, ctx.voting.voters, n);
        CallerLine(ctx, "");
        CallerColor(ctx, "lred");
        CallerText(ctx, "Choice #" + IntToStr(n) + " deleted!");
        CallerLine(ctx, "");
    }
}

}  // namespace ballotix
