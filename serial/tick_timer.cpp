/*
 * Derives a daily-wrapping tick count from monotonic milliseconds and times waits by comparing
 * that count, lifted by one day once it has wrapped, with an end that is stored unwrapped.
 */
#include "serial/tick_timer.h"

#include <algorithm>

namespace ballotix {

namespace {

// The PC timer runs at 1193182 Hz divided by 65536: about 18.2 ticks a second.
constexpr int64_t kTimerHz = 1193182;
constexpr int64_t kTimerDivisor = 65536;

}  // namespace

uint32_t TickCount(Clock& clock) {
    const int64_t ms = std::max<int64_t>(clock.MonotonicMs(), 0);
    return static_cast<uint32_t>(ms * kTimerHz / (kTimerDivisor * 1000) % kTicksPerDay);
}

int TicksToMs(uint32_t ticks) {
    const int64_t ms = (int64_t{ticks} * kTimerDivisor * 1000 + kTimerHz - 1) / kTimerHz;
    return static_cast<int>(std::min<int64_t>(ms, INT32_MAX));
}

void StartTicks(TickTimer& timer, uint32_t ticks, uint32_t now) {
    timer.start = now;
    timer.end = now + std::min(ticks, kTicksPerDay);
}

void StartTicks(TickTimer& timer, uint32_t ticks, Clock& clock) {
    StartTicks(timer, ticks, TickCount(clock));
}

bool TicksExpired(const TickTimer& timer, uint32_t now) {
    // With start 1573030 and 20 ticks the end is 1573050: after the wrap a count of 5 reads as
    // 1573045, still running, and 11 as 1573051, expired.
    const uint64_t current = now < timer.start ? uint64_t{now} + kTicksPerDay : now;
    return current > timer.end;
}

bool TicksExpired(const TickTimer& timer, Clock& clock) {
    return TicksExpired(timer, TickCount(clock));
}

}  // namespace ballotix
