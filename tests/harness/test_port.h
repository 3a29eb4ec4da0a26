#pragma once
// An in-memory port behind the driver table: captures every byte sent to the caller and
// delivers scripted caller keys.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "term/terminal.h"

namespace ballotix::test {

struct TestPort {
    std::string sent;              // every byte the driver took for the line, in order
    std::deque<uint8_t> incoming;  // bytes the caller has typed, not yet read
    bool carrier = true;
    bool open = false;
    bool dtr = false, rts = false;
    bool dropLinesOnClose = true;  // cleared by PortClearOptions(0x20)
    int closeCount = 0;
    int flushCount = 0;  // portFlushOutput calls that had bytes to write
    int openedIndex = -1;

    // The transmit ring: bytes put since the last flush. A full ring takes no more bytes until
    // a flush empties it; with lineBlocked set a flush moves nothing (a line that is stuck).
    size_t txRingSize = 2048;
    size_t pendingOut = 0;
    bool lineBlocked = false;
    bool failOpen = false;  // PortOpen fails with 8906 (no UART at the address)
    int openRxSize = 0, openTxSize = 0;
    int swFullMark = 0, swResumeMark = 0;
    int hwFullMark = 0, hwResumeMark = 0, hwLines = 0;
    int inputFlushes = 0;  // PortFlushInput calls
    bool active = true;    // false between PortDeactivate and PortActivate
    int saveCount = 0, restoreCount = 0;
    int resourcesIndex = -1;  // the last PortSetResources call
    uint16_t resourcesBase = 0;
    uint8_t resourcesIrq = 0, resourcesVector = 0;
    uint16_t lastErrorReported = 0;  // the last code handed to PortError
    int windowColumns = 0;           // the window width the line reports; 0 unknown
};

// Puts a driver into t.ports whose every operation works on `port`.
void InstallTestPortDriver(Terminal& t, TestPort& port);

}  // namespace ballotix::test
