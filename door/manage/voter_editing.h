#pragma once
// The booth editor's work on the votes of the booth being edited: the voter list, adding
// and taking away a voter's vote, and resetting all votes. Only the booth and voter list in
// memory change; the editor writes both when the changes are saved. Every operation keeps
// the voter list one entry per counted vote, the counts summing to the total, every entry
// naming a choice that counts it, and no name twice (ignoring the case of a to z).
#include <cstdint>
#include <string_view>

#include "door/session/voting_state.h"
#include "term/caller_io.h"

namespace ballotix {
struct VoterList;

struct VoterSearch {
    bool found = false;
    int16_t index = 0;  // 1-based, when found
};

// Looks the name up among the list's entries, upper-cased against upper-cased.
VoterSearch FindVoter(const VoterList& voters, std::string_view name);

void ListVoters(CallerIo io, const VoterList& voters);
// The I and D actions on choice n.
void AddVoter(CallerIo io, VotingState& voting, int16_t n);
void DeleteVoter(CallerIo io, VotingState& voting, int16_t n);
// Every count to 0 and an empty voter list, after the caller agreed.
void ResetBooth(CallerIo io, VotingState& voting);

}  // namespace ballotix
