#pragma once
// The most popular choice(s) of a booth's results, and what ends one booth's results.
#include "door/records/booth_file.h"
#include "door/voting/results.h"
#include "term/caller_io.h"

namespace ballotix {

// Of the figures shown: the current booth's own, or a league booth's network totals.
void ShowStatistics(CallerIo io, const BoothRecord& shown);
// ShowStatistics, an empty line, then what ends one booth's results: in the walk through all
// booths the question whether to go on, otherwise a key.
WalkOn ShowStatisticsAndPause(CallerIo io, const BoothRecord& shown, ResultsWalk walk);

}  // namespace ballotix
