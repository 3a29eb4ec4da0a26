#pragma once
// The most popular choice(s) of the current booth, and what ends one booth's results.
#include "door/voting/results.h"

namespace ballotix {
struct DoorContext;

void ShowStatistics(DoorContext& ctx);
// ShowStatistics, an empty line, then what ends one booth's results: in the walk through all
// booths the question whether to go on, otherwise a key.
WalkOn ShowStatisticsAndPause(DoorContext& ctx, ResultsWalk walk);

}  // namespace ballotix
