#pragma once
// Vote counters of a damaged booth file may sit at the ends of their range: changes to them
// stop there instead of wrapping.
#include <cstdint>
#include <limits>

namespace ballotix {

inline void AddToCount(int32_t& counter, int64_t amount) {
    const int64_t sum = static_cast<int64_t>(counter) + amount;
    if (sum > std::numeric_limits<int32_t>::max()) {
        counter = std::numeric_limits<int32_t>::max();
    } else if (sum < std::numeric_limits<int32_t>::min()) {
        counter = std::numeric_limits<int32_t>::min();
    } else {
        counter = static_cast<int32_t>(sum);
    }
}

}  // namespace ballotix
