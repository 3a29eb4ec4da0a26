#pragma once
// A choice's share of a booth's votes: the percentage printed in the bulletins and the
// 20-character bar drawn after it.
#include <cstdint>
#include <string>
#include <string_view>

namespace ballotix {

// Votes / TotalVotes * 100 as a real number; 0 when TotalVotes is 0.
double ChoicePercentage(int32_t votes, int32_t totalVotes);

// How many of the 20 thresholds 1, 5, 10, ..., 95 the percentage reaches or exceeds. Decided
// in exact integer arithmetic, so that 5 % (1 vote of 20) reaches 5 however the quotient
// rounds in floating point.
int FilledBarCount(int32_t votes, int32_t totalVotes);

// The filled part (character 177), then, when it is shorter than 20, restCode and the rest of
// the 20 as character 179.
std::string BulletinBar(int32_t votes, int32_t totalVotes, std::string_view restCode);

}  // namespace ballotix
