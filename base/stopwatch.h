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
// elapsed := whole minutes since the slot was started; unless elapsedOnly,
// remaining := limit - elapsed.
void ReadStopwatch(const Stopwatch& w, Clock& clock, int slot, int16_t limit, int16_t& remaining,
                   int16_t& elapsed, bool elapsedOnly);

}  // namespace ballotix
