// The V command and the mandatory pass: pick a booth (or walk through all of them), open it,
// find out how this caller voted on it, and hand over to CastVote.
#include <string>

#include "base/halt.h"
#include "base/text_file.h"
#include "base/text_helpers.h"
#include "door/door_context.h"
#include "door/records/booth_file.h"
#include "door/records/config.h"
#include "door/records/voter_file.h"
#include "door/voting/booth_list.h"
#include "door/voting/caller_line.h"
#include "door/voting/vote.h"
#include "term/output.h"
#include "term/prompts.h"

namespace ballotix {
namespace {

// What the stepping of the all-booths walk gives when nothing more is to be offered.
constexpr int16_t kNoBooth = -1;
constexpr int kFileNotFound = 2;

// A booth without a voter file gets an empty one. Another node may be creating it at the
// same moment with its first vote in it, so this happens under the lock and only when the
// file is still missing there.
void CreateMissingVoterFile(DoorContext& ctx, const std::string& path) {
    DirectoryLock lock(ctx.config.dataPath);
    if (!FileExists(path)) CommitTextFile(TextOutFile{path, ""});
}

// Steps to the next booth of the all-booths walk; kNoBooth when the walk is over.
int16_t NextOfferedBooth(DoorContext& ctx, int16_t booth, bool mandatory,
                         const MandatoryMarks& marks, bool& allMode, bool& done) {
    Terminal& t = ctx.term;
    for (;;) {
        if (booth >= ctx.config.boothCount) {
            allMode = false;
            if (mandatory) done = true;
            return kNoBooth;
        }
        ++booth;
        if (mandatory) {
            if (booth < static_cast<int16_t>(marks.size()) && marks[booth]) return booth;
            continue;
        }
        CallerLine(ctx, "");
        SetColor(t, t.CurrentChannel, "lgreen");
        PadWrite(ctx, IntToStr(booth) + ". " + BoothFileName(ctx.config.booths[booth]), "- ", 14);
        CallerLine(ctx, CodeLYellow(t) + ctx.config.booths[booth].description);
        CallerLine(ctx, "");
        SetColor(t, t.CurrentChannel, "lwhite");
        const int answer = AskYesNoQuit(t, "Would you like to vote on this booth?", 0);
        if (answer == 1) return booth;
        if (answer == 2) {
            allMode = false;
            return kNoBooth;
        }
    }
}

// Loads the booth and the caller's vote on it; true when the caller is to vote now.
bool OpenBooth(DoorContext& ctx, int16_t booth, bool mandatory) {
    Terminal& t = ctx.term;
    const std::string boothPath = BoothFilePath(ctx.config, booth);
    TextInFile boothFile;
    if (OpenTextIn(boothFile, boothPath) != 0) {
        SetColor(t, t.CurrentChannel, "lred");
        CallerLine(ctx, "Can't find " + boothPath + ", aborting. Please inform SysOp.");
        return false;
    }
    LoadBooth(boothFile, ctx.booth);

    if (ctx.caller.accessLevel < ctx.booth.MinAccess) {
        CallerLine(ctx, "You can't access this booth (#" + IntToStr(booth) + " -  " +
                            ctx.booth.BoothName + ")!");
        PressAnyKey(t);
        return false;
    }

    const std::string voterPath = VoterFilePath(ctx.config, booth);
    ctx.voters.count = 0;
    bool withinLimit = true;
    TextInFile voterFile;
    const int voterError = OpenTextIn(voterFile, voterPath);
    if (voterError == kFileNotFound) {
        CreateMissingVoterFile(ctx, voterPath);
    } else if (voterError != 0) {
        // There but unreadable: the vote could only be written over its voters.
        RaiseRunError(voterError);
    } else if (ctx.booth.TotalVotes > 0) {
        withinLimit = LoadVoterFile(voterFile, ctx.caller.name, ctx.voters, ctx.callerVote);
    }

    const CallerVote& vote = ctx.callerVote;
    // A list cut at the limit cannot be written back without losing voters.
    if (!withinLimit || (!vote.HasVoted && ctx.voters.count >= kMaxVoters)) {
        CallerLine(ctx, CodeLRed(t) + std::string(kVoterLimitText));
        PressAnyKey(t);
        return false;
    }
    if (vote.HasVoted && mandatory) {
        CallerLine(ctx, CodeWhite(t) + "You've already voted on booth #" + IntToStr(booth) + ".");
        return false;
    }
    if (vote.HasVoted && ctx.booth.MayChangeVote) {
        return AskYesNo(t, "You've already voted on this booth! Change your vote?", false);
    }
    if (vote.HasVoted) {
        CallerLine(ctx, "You can't vote twice on this booth!");
        PressAnyKey(t);
        return false;
    }
    return true;
}

}  // namespace

void VoteCommand(DoorContext& ctx, bool mandatory, const MandatoryMarks& marks) {
    Terminal& t = ctx.term;
    bool listed = false;
    bool done = false;
    int16_t booth = 0;
    bool allMode = mandatory;
    while (!done) {
        if (!mandatory) ClearScreen(t);
        ctx.callerVote.HasVoted = false;

        if (!allMode) {
            CallerLine(ctx, "");
            CallerLine(ctx, CodeLGreen(t) + "<Voting>");
            if (!listed) {
                ListBooths(ctx);
                listed = true;
            }
            booth = ChooseBooth(ctx);
            if (booth == kAllBooths) {
                allMode = true;
                booth = 0;
            }
        }
        if (allMode) booth = NextOfferedBooth(ctx, booth, mandatory, marks, allMode, done);

        if (booth == 0) {
            done = true;
        } else if (booth > 0 && OpenBooth(ctx, booth, mandatory)) {
            CastVote(ctx, booth);
        }
    }
}

}  // namespace ballotix
