#pragma once
// A choice's share of a booth's votes: the percentage printed in the bulletins and the
// 20-character bar drawn after it.
#include <cstdint>
#include <string>
#include <string_view>

namespace ballotix {

// Votes / TotalVotes * 100 with two decimals ("33.33", "100.00", "-5.00"); 0.00 when
// TotalVotes is 0. Rounded to nearest with halves up (away from zero), as the door rounds its
// percentages, and decided exactly: 1 vote of 32 is 3.125 % and prints as 3.13, where
// formatting the binary quotient would round that tie down and 7 of 32 (21.875 %) up.
std::string PercentText(int32_t votes, int32_t totalVotes);

// How many of the 20 thresholds 1, 5, 10, ..., 95 the percentage reaches or exceeds. Decided
// in exact integer arithmetic, so that 5 % (1 vote of 20) reaches 5 however the quotient
// rounds in floating point.
int FilledBarCount(int32_t votes, int32_t totalVotes);

// The filled part (character 177), then, when it is shorter than 20, restCode and the rest of
// the 20 as character 179.
std::string BulletinBar(int32_t votes, int32_t totalVotes, std::string_view restCode);

}  // namespace ballotix
