#pragma once
// One vote: the caller's choice, then the vote recorded under the data directory's lock.
#include <cstdint>
#include <string>

namespace ballotix {
struct DoorContext;

// Asks for the choice and records the vote of the current booth (already loaded, with the
// caller's vote found).
void CastVote(DoorContext& ctx, int16_t booth);

// The caller's decision, taken before the data directory is locked.
// A vote for one of the booth's choices, or for a new choice of the caller's own.
enum class VoteFor { kListedChoice, kOwnChoice };

struct VoteRequest {
    int16_t choice = 0;  // a choice number of the booth; ignored with kOwnChoice
    VoteFor voteFor = VoteFor::kListedChoice;
    std::string addedText;  // the own choice's text as typed (stored without control characters)
};

enum class VoteOutcome {
    kVoted,            // a first vote was counted
    kChanged,          // the caller's earlier vote was changed
    kBoothMissing,     // the booth file is gone
    kVotedTwice,       // already voted and the booth does not allow changes
    kIncorrectChoice,  // the choice no longer exists, or no room for a new one
    kVoterLimit,       // the booth holds kMaxVoters voters already
};

// Records one vote under the data directory's lock: re-reads the booth and voter files
// (BoothReader::kRecordVote), re-checks the caller's vote against them, applies the request
// and commits both files together (base/file_commit.h). Sends nothing to the caller. On
// kVoted and kChanged the current booth, voter list and caller vote hold what was written.
// A voter file that is there but cannot be read ends the door with its run-time error
// before anything is written.
VoteOutcome RecordVote(DoorContext& ctx, int16_t booth, const VoteRequest& request);

}  // namespace ballotix
