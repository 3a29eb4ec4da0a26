#pragma once
// The current booth's choices: the list, the choice prompt and a choice added by the caller.
// The booth editor uses them too, always without the extras.
#include <cstdint>
#include <string_view>

#include "door/records/booth_file.h"
#include "door/records/caller.h"
#include "door/session/voting_state.h"
#include "term/caller_io.h"

namespace ballotix {

// What a vote adds to the plain list and prompt: the "Other" choice, the caller's present vote
// and a forced answer.
enum class ChoiceExtras { kLeftOut, kOffered };
// Whether Enter may leave the choice prompt of a vote without a choice; the forced vote
// ("/FORCEVOTE") must be answered. The prompt without extras can always be left.
enum class VoteForcing { kMayQuit, kMustAnswer };
inline VoteForcing VoteForcingOf(const SessionOptions& options) {
    return options.forceVote ? VoteForcing::kMustAnswer : VoteForcing::kMayQuit;
}
void ShowChoices(CallerIo io, const VotingState& voting, ChoiceExtras extras);
int16_t ChooseChoice(CallerIo io, const VotingState& voting, VoteForcing forcing,
                     std::string_view prompt, ChoiceExtras extras);
// The caller's own choice, added to the booth; false when none was added.
bool AddUserChoice(CallerIo io, BoothRecord& booth);

}  // namespace ballotix
