// Listing, adding and deleting the voters of the booth being edited, and the reset.
#include "door/manage/voter_editing.h"

#include <string>

#include "base/text_helpers.h"
#include "door/manage/vote_counts.h"
#include "door/records/booth_file.h"
#include "door/records/voter_file.h"
#include "door/voting/booth_list.h"
#include "door/voting/booth_loader.h"
#include "door/voting/choices.h"
#include "door/voting/shown_text.h"
#include "term/caller_io.h"
#include "term/colors.h"
#include "term/prompts.h"

namespace ballotix {
namespace {

constexpr int kVotersPerPage = 20;
// Shared by the heading and the rows of the voter list, so that both columns line up.
constexpr int kVoterColumn = 40;

void Rule(CallerIo io) {
    SendLine(io, std::string(57, '~'));
}

// A name typed at the voter prompts as the voter file stores it.
std::string TypedVoterName(CallerIo io, std::string_view prompt) {
    SetColor(io, "lwhite");
    const std::string typed =
        InputLine(io, prompt, static_cast<int16_t>(kVoterNameLength), InputField::kShown);
    SendLine(io, "");
    return UpperCase(StripControlChars(typed));
}

void ShowTotals(CallerIo io, const BoothRecord& booth, int16_t n) {
    SendLine(io, "Total votes for this booth: " + IntToStr(booth.TotalVotes));
    SendLine(io, "Total votes for this choice: " + IntToStr(booth.Choices[n].Votes));
    SendLine(io, "");
}

// The name arrives upper-cased from TypedVoterName, so a typed "l" works too.
bool IsListCommand(const std::string& name) {
    return name == "L";
}

}  // namespace

// A linear search that returns the first match; the index stays right only until an entry is added
// or removed.
VoterSearch FindVoter(const VoterList& voters, std::string_view name) {
    // Cut to the length of a stored name, since a longer one could not match its own entry.
    const std::string wanted = UpperCase(CutText(name, kVoterNameLength));
    // The second bound keeps a count larger than the table from reading past its end.
    for (int i = 1; i <= voters.count && i <= kMaxVoters; ++i) {
        if (UpperCase(voters.entries[i].VoterName) == wanted) {
            return VoterSearch{true, static_cast<int16_t>(i)};
        }
    }
    return VoterSearch{};
}

void ListVoters(CallerIo io, const VoterList& voters) {
    SetColor(io, "lcyan");
    Rule(io);
    SetColor(io, "lgreen");
    PadWrite(io, "User Name", "Choice (#)", kVoterColumn);
    SendLine(io, "");
    SetColor(io, "lcyan");
    Rule(io);
    SendLine(io, "");

    if (voters.count <= 0) {
        SendLine(io, CodeLMagenta(io.term) + "No votes.");
    } else {
        int row = 0;
        for (int j = 1; j <= voters.count; ++j) {
            SetColor(io, "lmagenta");
            PadWrite(io, UpperCase(ShownText(voters.entries[j].VoterName)),
                     IntToStr(voters.entries[j].ChoiceNumber), kVoterColumn);
            SendLine(io, "");
            if (++row == kVotersPerPage) {
                if (!AskContinue(io, DefaultAnswer::kYes)) break;
                row = 0;
            }
        }
    }
    SendLine(io, "");
    SetColor(io, "lcyan");
    Rule(io);
}

void AddVoter(CallerIo io, VotingState& voting, int16_t n) {
    BoothRecord& booth = voting.booth;
    VoterList& voters = voting.voters;
    SendLine(io, "");
    SetColor(io, "lyellow");
    SendLine(io, "Add a name/vote:");
    SendLine(io, "Increases total number of votes and users who have voted.");
    for (;;) {
        SendLine(io, "");
        SetColor(io, "lcyan");
        ShowTotals(io, voting.booth, n);
        const std::string name = TypedVoterName(io, "Enter new voter name [L=list, Enter=quit]:");
        if (name.empty()) return;
        if (IsListCommand(name)) {
            ListVoters(io, voting.voters);
            continue;
        }
        if (FindVoter(voters, name).found) {
            SendLine(io, "That person has already voted!");
            continue;
        }
        // The list never gets a 1001st entry; the editor hears it in the vote flow's words.
        if (voters.count >= kMaxVoters) {
            SendLine(io, CodeLRed(io.term) + std::string(kVoterLimitText));
            return;
        }
        AddToCount(booth.Choices[n].Votes, 1);
        AddToCount(booth.TotalVotes, 1);
        voters.entries[++voters.count] = VoterEntry{name, n};
        SetColor(io, "lred");
        SendText(io, "Voter #" + IntToStr(booth.TotalVotes) + ": ");
        SetColor(io, "lyellow");
        SendText(io, name);
        SetColor(io, "lred");
        SendLine(io, " Created!");
    }
}

void DeleteVoter(CallerIo io, VotingState& voting, int16_t n) {
    BoothRecord& booth = voting.booth;
    VoterList& voters = voting.voters;
    SendLine(io, "");
    if (booth.Choices[n].Votes <= 0) {
        SendLine(io, "There are no voters for this booth!");
        return;
    }
    SetColor(io, "lyellow");
    SendLine(io, "Delete a name/vote:");
    SendLine(io, "Decreases total number of votes and users who have voted.");
    for (;;) {
        SetColor(io, "lcyan");
        SendLine(io, "");
        ShowTotals(io, voting.booth, n);
        const std::string name = TypedVoterName(io, "Enter voter to delete [L=list, Enter=quit]:");
        if (name.empty()) return;
        if (IsListCommand(name)) {
            ListVoters(io, voting.voters);
            continue;
        }
        const VoterSearch search = FindVoter(voters, name);
        if (!search.found) {
            SendLine(io, "That user has not yet voted.");
            continue;
        }
        if (booth.Choices[n].Votes <= 0) {
            SendLine(io, "");
            SetColor(io, "lred");
            SendLine(io, "There are no more votes for this booth!");
            SendLine(io, "");
            continue;
        }
        // Taking away a vote the voter gave to another choice would leave both counts wrong.
        if (voters.entries[search.index].ChoiceNumber != n) {
            SendLine(io, "That user did not vote for this choice.");
            continue;
        }
        for (int i = search.index; i < voters.count; ++i) voters.entries[i] = voters.entries[i + 1];
        voters.entries[voters.count--] = VoterEntry{};
        AddToCount(booth.Choices[n].Votes, -1);
        AddToCount(booth.TotalVotes, -1);
        SendLine(io, "");
        SetColor(io, "lred");
        SendLine(io, "Voter \"" + name + "\" deleted!");
        SendLine(io, "");
    }
}

void ResetBooth(CallerIo io, VotingState& voting) {
    SendLine(io, "");
    SetColor(io, "lgreen");
    SendLine(io, "<Reset the booth>");
    SendLine(io, "");
    SetColor(io, "lcyan");
    SendLine(io, "This function will reset the current number of total votes to zero.");
    SendLine(io, "");
    SetColor(io, "lwhite");
    if (!AskYesNo(io, "Reset this booth?", DefaultAnswer::kYes)) return;
    BoothRecord& booth = voting.booth;
    for (int k = 1; k <= ListedChoices(booth.ChoiceCount); ++k) booth.Choices[k].Votes = 0;
    booth.TotalVotes = 0;
    for (int i = 1; i <= voting.voters.count && i <= kMaxVoters; ++i) voting.voters.entries[i] = {};
    voting.voters.count = 0;
}

}  // namespace ballotix
