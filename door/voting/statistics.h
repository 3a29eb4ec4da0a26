#pragma once
// The most popular choice(s) of the current booth, and what ends one booth's results.
#include "door/voting/results.h"

#include "door/records/booth_file.h"
#include "term/caller_io.h"

namespace ballotix {

void ShowStatistics(CallerIo io, const BoothRecord& booth);
// ShowStatistics, an empty line, then what ends one booth's results: in the walk through all
// booths the question whether to go on, otherwise a key.
WalkOn ShowStatisticsAndPause(CallerIo io, const BoothRecord& booth, ResultsWalk walk);

}  // namespace ballotix
