#include "serial/tick_timer.h"

#include <algorithm>
#include <ctime>

namespace ballotix {

namespace {

// The PC timer runs at 1193182 Hz divided by 65536: about 18.2 ticks a second.
constexpr int64_t kTimerHz = 1193182;
constexpr int64_t kTimerDivisor = 65536;

}  // namespace

uint32_t TickCount() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const int64_t ms = static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    return static_cast<uint32_t>(ms * kTimerHz / (kTimerDivisor * 1000) % kTicksPerDay);
}

void StartTicks(TickTimer& timer, uint32_t ticks, uint32_t now) {
    timer.start = now;
    timer.end = now + std::min(ticks, kTicksPerDay);
}

bool TicksExpired(const TickTimer& timer, uint32_t now) {
    // A count below the start means the day has wrapped since the timer started.
    const uint64_t current = now < timer.start ? uint64_t{now} + kTicksPerDay : now;
    return current > timer.end;
}

}  // namespace ballotix
