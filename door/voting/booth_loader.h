#pragma once
// One way to open a booth: its booth file into the current booth, its voter file into the
// voter list and the caller's vote, each reader with its own rule below. The vote flow, the
// vote itself (inside the lock) and the results open booths through OpenBoothFiles; the
// booth editor and the delete flow have their rules here too (kEditor, kBoothOnly). The
// refusals are told to the caller by one function.
#include <cstdint>
#include <string_view>

#include "door/records/booth_file.h"
#include "door/session/voting_state.h"
#include "term/caller_io.h"

namespace ballotix {
struct DoorConfig;
struct DoorContext;

// Who opens the booth, and so which rule applies. In every rule the caller's vote
// (ctx.voting.callerVote) and the voter list are reset first: a voter file that is not read counts
// as not voted on. "Unreadable" is a voter file that is there but cannot be opened (a
// directory, no permission): a vote could only be written over its voters.
enum class BoothReader {
    // The vote flow before the caller chooses. Refuses a caller below the booth's level.
    // Voter file missing: created empty under the data-directory lock (another node may be
    // creating it with its first vote). Unreadable: the door ends with the run-time error.
    // With TotalVotes 0 the voter file is not loaded: the caller is the first voter.
    kVoteFlow,
    // The vote, inside the data-directory lock, just before both files are written. No
    // level check (made before the caller chose). Voter file missing: no voters yet.
    // Unreadable: the run-time error, before anything is written. With TotalVotes 0 it is
    // not loaded, as in kVoteFlow.
    kRecordVote,
    // The results display. The voter file is read first; missing or unreadable: not voted,
    // nothing created. With the results-need-a-vote switch a caller who has not voted is
    // refused (kMustVoteFirst) before the level check; then the level check.
    kResults,
    // The booth editor. Voter file missing: created empty under the lock; unreadable: the
    // run-time error. Exactly TotalVotes entries (at most kMaxVoters) are read: entries
    // past the end of the file are blank, entries past TotalVotes are not read. No level
    // check (the editor's own permission rule applies).
    kEditor,
    // The delete flow: the booth file alone; the voter file is not read.
    kBoothOnly,
};

enum class BoothOpening {
    kOpened,
    kBoothMissing,   // the booth file cannot be opened
    kNoAccess,       // the caller's level is below the booth's MinAccess
    kVoterLimit,     // the vote readers: no room for this caller's vote (kMaxVoters)
    kMustVoteFirst,  // kResults only
};

// The words for a booth with no room for another voter, in the vote flow and the editor.
inline constexpr std::string_view kVoterLimitText =
    "Sorry, this booth has reached its limit of 1000 voters.";

// Loads booth number `booth` (1..booth count) by the reader's rule. The current booth holds
// the booth file whenever it could be opened. Damaged files end the door with their
// run-time error, as every reader of them does.
BoothOpening OpenBoothFiles(DoorContext& ctx, int16_t booth, BoothReader reader);

// Whether a caller who has not voted on the current booth has room to vote on it: the voter
// file that is written afterwards holds TotalVotes entries and every entry read, plus this
// caller, never more than kMaxVoters.
bool RoomForNewVoter(const VotingState& voting);

// Tells the caller why the booth was not opened, in the vote flow's words: kBoothMissing
// "Can't find <path>, aborting. Please inform SysOp.", kNoAccess "You can't access this
// booth (#n -  name)!" and a key, kVoterLimit the limit line and a key. kMustVoteFirst and
// kOpened send nothing (the results display words its own).
void TellBoothRefusal(CallerIo io, const DoorConfig& config, const BoothRecord& record,
                      int16_t booth, BoothOpening refusal);
// "You can't vote twice on this booth!" and a key.
void TellVotedTwice(CallerIo io);

}  // namespace ballotix
