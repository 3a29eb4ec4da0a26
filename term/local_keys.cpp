#include "term/local_keys.h"

namespace ballotix {

namespace {

int Advance(const LocalKeyQueue& q, int index) {
    return (index + 1) % static_cast<int>(q.ring.size());
}

}  // namespace

bool PushKeyWord(LocalKeyQueue& q, uint16_t word) {
    const int next = Advance(q, q.tail);
    // As the BIOS ring: the tail may never catch up with the head, so one word stays free.
    if (next == q.head) return false;
    q.ring[q.tail] = word;
    q.tail = next;
    return true;
}

void StuffKeys(LocalKeyQueue& q, std::string_view text) {
    for (char c : text) {
        if (!PushKeyWord(q, static_cast<uint8_t>(c))) return;
    }
}

bool LocalKeyWaiting(const LocalKeyQueue& q) {
    return q.pendingScan >= 0 || q.head != q.tail;
}

uint8_t ReadLocalKey(LocalKeyQueue& q) {
    if (q.pendingScan >= 0) {
        const auto scan = static_cast<uint8_t>(q.pendingScan);
        q.pendingScan = -1;
        return scan;
    }
    if (q.head == q.tail) return 0;
    const uint16_t word = q.ring[q.head];
    q.head = Advance(q, q.head);
    const auto ch = static_cast<uint8_t>(word & 0xFF);
    if (ch == 0) q.pendingScan = word >> 8;
    return ch;
}

}  // namespace ballotix
