#pragma once
// The results bar graph of the current booth (number booth), which has votes: the figures of
// `shown`, with its league line under the header when it has one.
#include <cstdint>

#include "door/voting/results.h"
#include "door/voting/shown_results.h"

namespace ballotix {
struct DoorContext;

WalkOn ShowResultGraph(DoorContext& ctx, int16_t booth, const ShownResults& shown,
                       ResultsWalk walk);

}  // namespace ballotix
