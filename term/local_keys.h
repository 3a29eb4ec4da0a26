#pragma once
// The local keyboard buffer, bounded like the BIOS ring: 16 key words, one always free, so
// 15 keys fit. A key word holds the character in its low byte and the scan code in its high
// byte; an extended key has character 0.
#include <array>
#include <cstdint>
#include <string_view>

#include "term/key_decoder.h"

namespace ballotix {

struct LocalKeyQueue {
    std::array<uint16_t, 16> ring{};
    int head = 0;          // next read
    int tail = 0;          // next write
    int pendingScan = -1;  // scan code still to deliver after a 0 of an extended key
};

bool PushKeyWord(LocalKeyQueue& q, uint16_t word);  // false when full (the key is dropped)
inline bool PushExtendedKey(LocalKeyQueue& q, uint8_t scan) {
    return PushKeyWord(q, ExtendedKey(scan));
}
// Each character as a key with scan code 0; stops at the first that does not fit.
void StuffKeys(LocalKeyQueue& q, std::string_view text);
bool LocalKeyWaiting(const LocalKeyQueue& q);
// As the BIOS read: the character; for an extended key 0, and the next read gives the scan
// code. Only call when LocalKeyWaiting.
uint8_t ReadLocalKey(LocalKeyQueue& q);

}  // namespace ballotix
