#pragma once
// The V command and the mandatory pass: pick a booth (or walk through all of them), open it
// and hand over to CastVote.
#include <array>

namespace ballotix {
struct DoorContext;

using MandatoryMarks = std::array<bool, 101>;  // 1..100

// Which vote pass runs: the caller's V command (marks ignored), or the mandatory pass through
// the booths marked in marks, opened directly without list or questions.
enum class VotePass { kCommand, kMandatory };

void VoteCommand(DoorContext& ctx, VotePass pass, const MandatoryMarks& marks);

}  // namespace ballotix
