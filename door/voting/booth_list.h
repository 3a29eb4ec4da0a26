#pragma once
#include <cstdint>
#include <string_view>

#include "term/caller_io.h"

namespace ballotix {
struct DoorContext;

constexpr int16_t kAllBooths = 101;

void ListBooths(DoorContext& ctx);
// 0 for Enter, a booth number, or kAllBooths.
int16_t ChooseBooth(DoorContext& ctx);
void PadWrite(CallerIo io, std::string_view text, std::string_view tail, int width);

}  // namespace ballotix
