#pragma once
// An in-memory port behind the driver table: captures every byte sent to the caller and
// delivers scripted caller keys.
#include <cstdint>
#include <deque>
#include <string>

#include "term/terminal.h"

namespace ballotix::test {

struct TestPort {
    std::string sent;               // every byte that reached the line, in order
    std::deque<uint8_t> incoming;   // bytes the caller has typed, not yet read
    bool carrier = true;
    bool open = false;
    bool dtr = false, rts = false;
    bool dropLinesOnClose = true;   // cleared by PortClearOptions(0x20)
    int closeCount = 0;
    int flushCount = 0;             // PortFlushOutput calls (batched writes)
    int openedIndex = -1;
};

// Puts a driver into t.ports whose every operation works on `port`.
void InstallTestPortDriver(Terminal& t, TestPort& port);

}  // namespace ballotix::test
