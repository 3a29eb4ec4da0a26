#pragma once
// A ring of bytes between the door and a line: head is the next write, tail the next read.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ballotix {

struct ByteRing {
    std::vector<uint8_t> data;
    size_t head = 0;
    size_t tail = 0;
    size_t count = 0;
};

inline void ResetRing(ByteRing& r, size_t size) {
    r.data.assign(size, 0);
    r.head = r.tail = r.count = 0;
}
inline size_t RingSize(const ByteRing& r) {
    return r.data.size();
}
inline size_t RingRoom(const ByteRing& r) {
    return r.data.size() - r.count;
}
inline void ClearRing(ByteRing& r) {
    r.head = r.tail = r.count = 0;
}
// Only with room.
inline void RingPush(ByteRing& r, uint8_t byte) {
    r.data[r.head] = byte;
    if (++r.head == r.data.size()) r.head = 0;
    ++r.count;
}
// Only when not empty.
inline uint8_t RingPop(ByteRing& r) {
    const uint8_t byte = r.data[r.tail];
    if (++r.tail == r.data.size()) r.tail = 0;
    if (--r.count == 0) r.head = r.tail = 0;  // an empty ring starts over: one write per fill
    return byte;
}
// The longest run of waiting bytes that lies in one piece, from the tail.
inline size_t RingContiguous(const ByteRing& r) {
    const size_t toEnd = r.data.size() - r.tail;
    return r.count < toEnd ? r.count : toEnd;
}
inline void RingDrop(ByteRing& r, size_t n) {
    r.tail = (r.tail + n) % r.data.size();
    r.count -= n;
    if (r.count == 0) r.head = r.tail = 0;
}

}  // namespace ballotix
