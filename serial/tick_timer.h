#pragma once
// Tick timers on the PC timer tick: 18.2 ticks a second, a 32-bit count that starts again at
// zero after 1800B0h ticks, once a day. A timer started shortly before the count wraps still
// runs its full length.
#include <cstdint>

namespace ballotix {

constexpr uint32_t kTicksPerDay = 0x1800B0;

struct TickTimer {
    uint32_t start = 0;
    uint32_t end = 0;  // may lie beyond kTicksPerDay when the timer runs across the wrap
};

// The current count, 0 to kTicksPerDay - 1. It is taken from the monotonic clock, so setting
// the wall clock can neither shorten nor stretch a wait.
uint32_t TickCount();

// ticks is capped at one day.
void StartTicks(TickTimer& timer, uint32_t ticks, uint32_t now = TickCount());
// True once the count has passed the end.
bool TicksExpired(const TickTimer& timer, uint32_t now = TickCount());

}  // namespace ballotix
