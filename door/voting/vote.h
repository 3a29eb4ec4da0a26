#pragma once
// The V command and the mandatory pass: pick a booth (or walk through all of them), open it
// and hand over to CastVote.
#include <array>

namespace ballotix {
struct DoorContext;

using MandatoryMarks = std::array<bool, 101>;  // 1..100

// How VoteCommand walks the booths: the caller's V command, or the pass through the booths
// marked mandatory.
void VoteCommand(DoorContext& ctx, bool mandatory, const MandatoryMarks& marks);

}  // namespace ballotix
