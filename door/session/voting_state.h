#pragma once
// The booth a caller works on: its record, its voters and the caller's vote in it, as the
// voting and booth-management screens read and change them.
#include "door/records/booth_file.h"
#include "door/records/voter_file.h"

namespace ballotix {

struct VotingState {
    BoothRecord booth;  // the current booth
    VoterList voters;   // its voters
    CallerVote callerVote;
};

}  // namespace ballotix
