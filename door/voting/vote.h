#pragma once
// The V command and the mandatory pass: pick a booth (or walk through all of them), open it
// and hand over to CastVote.
#include <array>

namespace ballotix {
struct DoorContext;

using MandatoryMarks = std::array<bool, 101>;  // 1..100

// The caller's V command (mandatory false, marks ignored), or the pass through the booths
// marked in marks, opened directly without list or questions.
void VoteCommand(DoorContext& ctx, bool mandatory, const MandatoryMarks& marks);

}  // namespace ballotix
