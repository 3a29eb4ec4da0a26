#pragma once
#include <cstdint>
#include <string_view>

#include "term/caller_io.h"

namespace ballotix {
struct DoorContext;

// ChooseBooth's answer for "all booths" (A), beyond any booth number.
constexpr int16_t kAllBoothsChosen = 101;

void ListBooths(DoorContext& ctx);
// 0 for Enter, a booth number, or kAllBoothsChosen.
int16_t ChooseBooth(DoorContext& ctx);
void PadWrite(CallerIo io, std::string_view text, std::string_view tail, int width);

}  // namespace ballotix
