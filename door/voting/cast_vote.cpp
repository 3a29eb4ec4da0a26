// One vote: the caller chooses with nothing locked; the choice is then applied to freshly
// read files under the data directory's lock, so that votes cast meanwhile by other nodes
// are kept. The caller is told the outcome only after the lock is released.
#include <algorithm>
#include <climits>
#include <string>

#include "base/directory_lock.h"
#include "base/file_commit.h"
#include "base/halt.h"
#include "base/text_file.h"
#include "base/text_helpers.h"
#include "door/records/booth_file.h"
#include "door/records/config_file.h"
#include "door/records/voter_file.h"
#include "door/session/door_context.h"
#include "door/session/log.h"
#include "door/voting/booth_loader.h"
#include "door/voting/cast_vote.h"
#include "door/voting/choices.h"
#include "door/voting/results.h"
#include "door/voting/shown_text.h"
#include "term/caller_io.h"
#include "term/colors.h"
#include "term/display_file.h"
#include "term/prompts.h"

namespace ballotix {
namespace {

constexpr size_t kChoiceTextLimit = 30;

// Counters of a damaged file may sit at the ends of their range; they stay there.
void AddVote(int32_t& counter) {
    if (counter < INT32_MAX) ++counter;
}
void TakeVote(int32_t& counter) {
    if (counter > INT32_MIN) --counter;
}

// The choice the request names in the fresh booth, after adding the caller's own choice;
// 0 when there is none.
int32_t ApplyChoice(BoothRecord& booth, const VoteRequest& request) {
    if (request.voteFor == VoteFor::kOwnChoice) {
        if (booth.ChoiceCount < 0 || booth.ChoiceCount >= kMaxChoices) return 0;
        const int32_t added = booth.ChoiceCount + 1;
        booth.ChoiceCount = added;
        booth.Choices[added] =
            ChoiceEntry{0, CutText(StripControlChars(request.addedText), kChoiceTextLimit)};
        return added;
    }
    if (request.choice < 1 || request.choice > ListedChoices(booth.ChoiceCount)) return 0;
    return request.choice;
}

}  // namespace

VoteOutcome RecordVote(DoorContext& ctx, int16_t booth, const VoteRequest& request) {
    const std::string boothPath = BoothFilePath(ctx.config, booth);
    const std::string voterPath = VoterFilePath(ctx.config, booth);
    DirectoryLock lock(ctx.config.dataPath, ctx.options.configFile);

    const BoothOpening opening = OpenBoothFiles(ctx, booth, BoothReader::kRecordVote);
    if (opening == BoothOpening::kBoothMissing) return VoteOutcome::kBoothMissing;
    if (opening != BoothOpening::kOpened) return VoteOutcome::kVoterLimit;
    BoothRecord& fresh = ctx.voting.booth;
    CallerVote& vote = ctx.voting.callerVote;
    const bool changed = vote.HasVoted;
    if (changed && !fresh.MayChangeVote) return VoteOutcome::kVotedTwice;

    const int32_t choice = ApplyChoice(fresh, request);
    if (choice == 0) return VoteOutcome::kIncorrectChoice;

    // An earlier vote on "Unlisted" (0), or on a choice that is gone, takes nothing away.
    if (changed && vote.CurrentChoice >= 1 &&
        vote.CurrentChoice <= ListedChoices(fresh.ChoiceCount)) {
        TakeVote(fresh.Choices[vote.CurrentChoice].Votes);
    }
    vote.CurrentChoice = static_cast<int16_t>(choice);
    AddVote(fresh.Choices[choice].Votes);
    if (!changed) AddVote(fresh.TotalVotes);

    // Every voter read is written back, and one entry per counted vote (blank ones for those
    // the file no longer holds), so booth and voter file agree again; a new voter goes to
    // the end. For a new voter RoomForNewVoter kept this within the table.
    const int32_t counted = std::min<int32_t>(fresh.TotalVotes, kMaxVoters);
    const int32_t entries = std::max<int32_t>(ctx.voting.voters.count + (changed ? 0 : 1), counted);
    TextOutFile boothOut{boothPath, ""};
    SaveBooth(boothOut, fresh);
    TextOutFile voterOut{voterPath, ""};
    SaveVoterFile(voterOut, changed ? CallerEntry::kChanged : CallerEntry::kAppended,
                  ctx.caller.name, entries, ctx.voting.voters, vote);
    // Both or neither, also when the door is killed between the two.
    CommitTextFiles(ctx.config.dataPath, {boothOut, voterOut});
    ctx.voting.voters.count = entries;
    if (!changed) vote.VoterIndex = static_cast<int16_t>(entries);
    vote.HasVoted = true;
    return changed ? VoteOutcome::kChanged : VoteOutcome::kVoted;
}

void CastVote(DoorContext& ctx, int16_t booth) {
    Terminal& t = ctx.term;
    const CallerIo io = CallerIoOf(t);
    SendLine(io, "");
    SetColor(io, "lred");
    SendLine(io, "Voting Booth #" + IntToStr(booth) + " " + ShownText(ctx.voting.booth.BoothName));
    SendLine(io, "");
    // The explanation lives in the door's directory, not in the data path.
    ShowDisplayFile(t, BoothFileName(ctx.config.booths[booth]) + ".DOC", Paging::kPause);
    SetColor(io, "lgreen");
    SendLine(io, "Question: " + ShownText(ctx.voting.booth.Question));
    SendLine(io, "");
    ShowChoices(io, ctx.voting, ChoiceExtras::kOffered);

    const int16_t n = ChooseChoice(io, ctx.voting, VoteForcingOf(ctx.options), "Which Choice?",
                                   ChoiceExtras::kOffered);
    VoteRequest request;
    if (ctx.voting.booth.MayAddChoice && n >= 1 && n == ctx.voting.booth.ChoiceCount + 1) {
        if (!AddUserChoice(io, ctx.voting.booth)) {
            SendLine(io, "Incorrect Choice!");
            return;
        }
        request.voteFor = VoteFor::kOwnChoice;
        request.addedText = ctx.voting.booth.Choices[n].Text;
    } else if (n == 0) {
        return;
    } else {
        request.choice = n;
    }

    const VoteOutcome outcome = RecordVote(ctx, booth, request);
    switch (outcome) {
        case VoteOutcome::kVoted:
        case VoteOutcome::kChanged:
            SendLine(io, "");
            WriteLog(ctx, (outcome == VoteOutcome::kChanged ? "User changed vote on booth #"
                                                            : "User voted on booth #") +
                              IntToStr(booth));
            SetColor(io, "lwhite");
            ShowResults(ctx, booth, ResultsWalk::kOneBooth);
            break;
        case VoteOutcome::kBoothMissing:
            TellBoothRefusal(io, ctx.config, ctx.voting.booth, booth, BoothOpening::kBoothMissing);
            break;
        case VoteOutcome::kVotedTwice:
            TellVotedTwice(io);
            break;
        case VoteOutcome::kIncorrectChoice:
            SendLine(io, "Incorrect Choice!");
            break;
        case VoteOutcome::kVoterLimit:
            TellBoothRefusal(io, ctx.config, ctx.voting.booth, booth, BoothOpening::kVoterLimit);
            break;
    }
}

}  // namespace ballotix
