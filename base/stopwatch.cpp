#include "base/stopwatch.h"

#include <cstddef>

namespace ballotix {

namespace {

// Slots outside 1..10 fall on slot 0, which nothing else uses, instead of past the table.
size_t SlotIndex(int slot) {
    return slot >= 1 && slot <= 10 ? static_cast<size_t>(slot) : 0;
}

}  // namespace

void StartStopwatch(Stopwatch& w, Clock& clock, int slot) {
    w.startMs[SlotIndex(slot)] = clock.MonotonicMs();
}

void ReadStopwatch(const Stopwatch& w, Clock& clock, int slot, int16_t limit, int16_t& remaining,
                   int16_t& elapsed, StopwatchRead read) {
    // Monotonic milliseconds, so a session running across midnight keeps counting up.
    const int64_t minutes = (clock.MonotonicMs() - w.startMs[SlotIndex(slot)]) / 60000;
    const int64_t capped =
        minutes > INT16_MAX ? INT16_MAX : (minutes < INT16_MIN ? INT16_MIN : minutes);
    elapsed = static_cast<int16_t>(capped);
    if (read == StopwatchRead::kWithRemaining) {
        const int32_t left = static_cast<int32_t>(limit) - elapsed;
        remaining = static_cast<int16_t>(left < INT16_MIN ? INT16_MIN : left);
    }
}

}  // namespace ballotix
