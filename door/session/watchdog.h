#pragma once
#include <cstdint>

namespace ballotix {
struct DoorContext;

void SessionWatchdog(DoorContext& ctx, int16_t channel);

}  // namespace ballotix
