// Listing, adding and deleting the voters of the booth being edited, and the reset.
#include "door/manage/voter_editing.h"

#include <string>

#include "base/text_helpers.h"
#include "door/manage/vote_counts.h"
#include "door/records/voter_file.h"
#include "door/session/door_context.h"
#include "door/voting/booth_list.h"
#include "door/voting/booth_loader.h"
#include "door/voting/caller_line.h"
#include "door/voting/choices.h"
#include "door/voting/shown_text.h"
#include "term/caller_io.h"
#include "term/output.h"
#include "term/prompts.h"

namespace ballotix {
namespace {

constexpr int kVotersPerPage = 20;
constexpr int kVoterColumn = 40;

void Rule(DoorContext& ctx) {
    CallerLine(ctx, std::string(57, '~'));
}

// A name typed at the voter prompts as the voter file stores it.
std::string TypedVoterName(DoorContext& ctx, std::string_view prompt) {
    CallerColor(ctx, "lwhite");
    const std::string typed = InputLine(CallerIoOf(ctx.term), prompt,
                                        static_cast<int16_t>(kVoterNameLength), InputField::kShown);
    CallerLine(ctx, "");
    return UpperCase(StripControlChars(typed));
}

void ShowTotals(DoorContext& ctx, int16_t n) {
    CallerLine(ctx, "Total votes for this booth: " + IntToStr(ctx.voting.booth.TotalVotes));
    CallerLine(ctx, "Total votes for this choice: " + IntToStr(ctx.voting.booth.Choices[n].Votes));
    CallerLine(ctx, "");
}

bool IsListCommand(const std::string& name) {
    return name == "L";
}

}  // namespace

VoterSearch FindVoter(const VoterList& voters, std::string_view name) {
    const std::string wanted = UpperCase(CutText(name, kVoterNameLength));
    for (int i = 1; i <= voters.count && i <= kMaxVoters; ++i) {
        if (UpperCase(voters.entries[i].VoterName) == wanted) {
            return VoterSearch{true, static_cast<int16_t>(i)};
        }
    }
    return VoterSearch{};
}

void ListVoters(DoorContext& ctx) {
    CallerColor(ctx, "lcyan");
    Rule(ctx);
    CallerColor(ctx, "lgreen");
    PadWrite(CallerIoOf(ctx.term), "User Name", "Choice (#)", kVoterColumn);
    CallerLine(ctx, "");
    CallerColor(ctx, "lcyan");
    Rule(ctx);
    CallerLine(ctx, "");

    const VoterList& voters = ctx.voting.voters;
    if (voters.count <= 0) {
        CallerLine(ctx, CodeLMagenta(ctx.term) + "No votes.");
    } else {
        int row = 0;
        for (int j = 1; j <= voters.count; ++j) {
            CallerColor(ctx, "lmagenta");
            PadWrite(CallerIoOf(ctx.term), UpperCase(ShownText(voters.entries[j].VoterName)),
                     IntToStr(voters.entries[j].ChoiceNumber), kVoterColumn);
            CallerLine(ctx, "");
            if (++row == kVotersPerPage) {
                if (!AskContinue(CallerIoOf(ctx.term), DefaultAnswer::kYes)) break;
                row = 0;
            }
        }
    }
    CallerLine(ctx, "");
    CallerColor(ctx, "lcyan");
    Rule(ctx);
}

void AddVoter(DoorContext& ctx, int16_t n) {
    BoothRecord& booth = ctx.voting.booth;
    VoterList& voters = ctx.voting.voters;
    CallerLine(ctx, "");
    CallerColor(ctx, "lyellow");
    CallerLine(ctx, "Add a name/vote:");
    CallerLine(ctx, "Increases total number of votes and users who have voted.");
    for (;;) {
        CallerLine(ctx, "");
        CallerColor(ctx, "lcyan");
        ShowTotals(ctx, n);
        const std::string name = TypedVoterName(ctx, "Enter new voter name [L=list, Enter=quit]:");
        if (name.empty()) return;
        if (IsListCommand(name)) {
            ListVoters(ctx);
            continue;
        }
        if (FindVoter(voters, name).found) {
            CallerLine(ctx, "That person has already voted!");
            continue;
        }
        // The list never gets a 1001st entry; the editor hears it in the vote flow's words.
        if (voters.count >= kMaxVoters) {
            CallerLine(ctx, CodeLRed(ctx.term) + std::string(kVoterLimitText));
            return;
        }
        AddToCount(booth.Choices[n].Votes, 1);
        AddToCount(booth.TotalVotes, 1);
        voters.entries[++voters.count] = VoterEntry{name, n};
        CallerColor(ctx, "lred");
        CallerText(ctx, "Voter #" + IntToStr(booth.TotalVotes) + ": ");
        CallerColor(ctx, "lyellow");
        CallerText(ctx, name);
        CallerColor(ctx, "lred");
        CallerLine(ctx, " Created!");
    }
}

void DeleteVoter(DoorContext& ctx, int16_t n) {
    BoothRecord& booth = ctx.voting.booth;
    VoterList& voters = ctx.voting.voters;
    CallerLine(ctx, "");
    if (booth.Choices[n].Votes <= 0) {
        CallerLine(ctx, "There are no voters for this booth!");
        return;
    }
    CallerColor(ctx, "lyellow");
    CallerLine(ctx, "Delete a name/vote:");
    CallerLine(ctx, "Decreases total number of votes and users who have voted.");
    for (;;) {
        CallerColor(ctx, "lcyan");
        CallerLine(ctx, "");
        ShowTotals(ctx, n);
        const std::string name = TypedVoterName(ctx, "Enter voter to delete [L=list, Enter=quit]:");
        if (name.empty()) return;
        if (IsListCommand(name)) {
            ListVoters(ctx);
            continue;
        }
        const VoterSearch search = FindVoter(voters, name);
        if (!search.found) {
            CallerLine(ctx, "That user has not yet voted.");
            continue;
        }
        if (booth.Choices[n].Votes <= 0) {
            CallerLine(ctx, "");
            CallerColor(ctx, "lred");
            CallerLine(ctx, "There are no more votes for this booth!");
            CallerLine(ctx, "");
            continue;
        }
        // Taking away a vote the voter gave to another choice would leave both counts wrong.
        if (voters.entries[search.index].ChoiceNumber != n) {
            CallerLine(ctx, "That user did not vote for this choice.");
            continue;
        }
        for (int i = search.index; i < voters.count; ++i) voters.entries[i] = voters.entries[i + 1];
        voters.entries[voters.count--] = VoterEntry{};
        AddToCount(booth.Choices[n].Votes, -1);
        AddToCount(booth.TotalVotes, -1);
        CallerLine(ctx, "");
        CallerColor(ctx, "lred");
        CallerLine(ctx, "Voter \"" + name + "\" deleted!");
        CallerLine(ctx, "");
    }
}

void ResetBooth(DoorContext& ctx) {
    CallerLine(ctx, "");
    CallerColor(ctx, "lgreen");
    CallerLine(ctx, "<Reset the booth>");
    CallerLine(ctx, "");
    CallerColor(ctx, "lcyan");
    CallerLine(ctx, "This function will reset the current number of total votes to zero.");
    CallerLine(ctx, "");
    CallerColor(ctx, "lwhite");
    if (!AskYesNo(CallerIoOf(ctx.term), "Reset this booth?", DefaultAnswer::kYes)) return;
    BoothRecord& booth = ctx.voting.booth;
    for (int k = 1; k <= ListedChoices(booth.ChoiceCount); ++k) booth.Choices[k].Votes = 0;
    booth.TotalVotes = 0;
    for (int i = 1; i <= ctx.voting.voters.count && i <= kMaxVoters; ++i)
        ctx.voting.voters.entries[i] = {};
    ctx.voting.voters.count = 0;
}

}  // namespace ballotix
