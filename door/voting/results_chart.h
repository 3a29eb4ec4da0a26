#pragma once
// The results table of the current booth (number booth), which has votes.
#include <cstdint>

#include "door/voting/results.h"

namespace ballotix {
struct DoorContext;

// Ends with the statistics only when no graph follows it.
WalkOn ShowResultChart(DoorContext& ctx, int16_t booth, const ResultStyle& style, ResultsWalk walk);

}  // namespace ballotix
