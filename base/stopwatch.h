#pragma once
// Ten stopwatch slots (1..10) on the monotonic clock. Slot 1 holds the session start, slot 10
// the start of the current key wait.
#include <array>
#include <cstdint>

#include "base/clock.h"

namespace ballotix {

struct Stopwatch {
    std::array<int64_t, 11> startMs{};
};

void StartStopwatch(Stopwatch& w, Clock& clock, int slot);
// What ReadStopwatch sets: elapsed alone, or remaining too.
enum class StopwatchRead { kWithRemaining, kElapsedOnly };
// elapsed := whole minutes since the slot was started; with kWithRemaining also
// remaining := limit - elapsed.
void ReadStopwatch(const Stopwatch& w, Clock& clock, int slot, int16_t limit, int16_t& remaining,
                   int16_t& elapsed, StopwatchRead read);

}  // namespace ballotix
