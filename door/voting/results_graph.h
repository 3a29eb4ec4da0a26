#pragma once
// The results bar graph of the current booth (number booth), which has votes: the figures of
// `shown`, with its league line under the header when it has one.
#include <cstdint>

#include "door/voting/results.h"
#include "door/voting/shown_results.h"
#include "term/caller_io.h"

namespace ballotix {

WalkOn ShowResultGraph(CallerIo io, int16_t booth, const ShownResults& shown, ResultsWalk walk);

}  // namespace ballotix
