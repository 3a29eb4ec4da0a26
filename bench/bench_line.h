#pragma once
// A caller's line for the benchmarks: bytes collect in a 2048-byte ring like the serial
// driver's and go to a descriptor in one write when the ring is full or flushed; an optional
// descriptor is polled for input (a line that stays silent).
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "term/terminal.h"

namespace ballotix::bench {

struct BenchLine {
    std::array<uint8_t, 2048> ring{};
    size_t count = 0;
    long writes = 0;
    size_t bytes = 0;
    int writeFd = -1;
    int pollFd = -1;
};

inline void FlushBenchLine(BenchLine& line) {
    if (line.count == 0) return;
    ssize_t ignored = write(line.writeFd, line.ring.data(), line.count);
    (void)ignored;
    line.bytes += line.count;
    line.count = 0;
    ++line.writes;
}

inline void InstallBenchLine(Terminal& t, BenchLine& line) {
    PortDriver& d = t.ports.driver;
    BenchLine* l = &line;
    d.PortOpen = [](int, int, int) { return true; };
    d.PortClose = [l](int) { FlushBenchLine(*l); };
    d.PortSetModemLines = [](int, bool, bool) {};
    d.portGetModemLines = [](int, bool& dtr, bool& rts) {
        dtr = rts = true;
        return true;
    };
    d.PortCharReady = [](int) { return false; };
    d.PortGetChar = [](int) -> uint8_t { return 0; };
    d.PortTransmitReady = [l](int) { return l->count < l->ring.size(); };
    d.PortPutChar = [l](int, uint8_t byte) { l->ring[l->count++] = byte; };
    d.PortCarrier = [](int) { return true; };
    d.portFlushOutput = [l](int) { FlushBenchLine(*l); };
    d.portPollFd = [l](int) { return l->pollFd; };
    d.portOutputWaitFd = [](int) { return -1; };
    d.portReceiveSize = [l](int) { return static_cast<int>(l->ring.size()); };
    d.PortClearOptions = [](int, uint16_t) {};
    d.PortEnableSwFlow = [](int, int, int) {};
    d.PortEnableHwFlow = [](int, int, int, int) {};
}

}  // namespace ballotix::bench
