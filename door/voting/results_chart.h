#pragma once
// The results table of the current booth (number booth), which has votes: the figures of
// `shown`, with its league line under the first line when it has one.
#include <cstdint>

#include "door/voting/results.h"
#include "door/voting/shown_results.h"
#include "term/caller_io.h"

namespace ballotix {

// Ends with the statistics only when no graph follows it.
WalkOn ShowResultChart(CallerIo io, int16_t booth, const ShownResults& shown,
                       const ResultStyle& style, ResultsWalk walk);

}  // namespace ballotix
