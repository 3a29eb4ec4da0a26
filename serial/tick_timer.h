#pragma once
// Tick timers on the PC timer tick: 18.2 ticks a second, a 32-bit count that starts again at
// zero after 1800B0h ticks, once a day. A timer started shortly before the count wraps still
// runs its full length.
#include <cstdint>

#include "base/clock.h"

namespace ballotix {

constexpr uint32_t kTicksPerDay = 0x1800B0;

struct TickTimer {
    uint32_t start = 0;
    uint32_t end = 0;  // may lie beyond kTicksPerDay when the timer runs across the wrap
};

// The current count, 0 to kTicksPerDay - 1, from the clock's monotonic time, so setting the
// wall clock can neither shorten nor stretch a wait, and a fake clock drives every timer.
uint32_t TickCount(Clock& clock);
// How long `ticks` ticks last, in whole milliseconds rounded up.
int TicksToMs(uint32_t ticks);

// ticks is capped at one day.
void StartTicks(TickTimer& timer, uint32_t ticks, uint32_t now);
void StartTicks(TickTimer& timer, uint32_t ticks, Clock& clock);
// True once the count has passed the end. A count below the start means midnight has passed.
bool TicksExpired(const TickTimer& timer, uint32_t now);
bool TicksExpired(const TickTimer& timer, Clock& clock);

}  // namespace ballotix
