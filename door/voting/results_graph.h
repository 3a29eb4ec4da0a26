#pragma once
// The results bar graph of the current booth (number booth), which has votes.
#include <cstdint>

#include "door/voting/results.h"

namespace ballotix {
struct DoorContext;

WalkOn ShowResultGraph(DoorContext& ctx, int16_t booth, ResultsWalk walk);

}  // namespace ballotix
