#pragma once
// The booth editor's choice commands: add, edit (name or votes) and delete a choice of the
// booth in memory, keeping the voter list in step with the counts.
#include "door/session/voting_state.h"
#include "term/caller_io.h"

namespace ballotix {

void AddChoice(CallerIo io, VotingState& voting);
void EditChoice(CallerIo io, VotingState& voting);
void DeleteChoice(CallerIo io, VotingState& voting);

}  // namespace ballotix
