#pragma once
// The results table of the current booth (number booth), which has votes: the figures of
// `shown`, with its league line under the first line when it has one.
#include <cstdint>
#include <string_view>

#include "door/voting/results.h"
#include "door/voting/shown_results.h"
#include "term/caller_io.h"

namespace ballotix {

struct BoothRecord;

// The table's head, from the count of answers to the column rule, with the league line under
// the count when there is one; the booth editor's R command shows the same head.
void SendResultTableHead(CallerIo io, const BoothRecord& b, int16_t booth,
                         std::string_view leagueLine);

// Ends with the statistics only when no graph follows it.
WalkOn ShowResultChart(CallerIo io, int16_t booth, const ShownResults& shown,
                       const ResultStyle& style, ResultsWalk walk);

}  // namespace ballotix
