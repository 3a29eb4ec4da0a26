/*
 * Fills a terminal's driver table with closures over one TestPort, so port calls end in plain
 * fields that a test can set or read. Output goes into sent at once and is also counted in
 * pendingOut, which models a ring that portFlushOutput drains; input is taken from incoming. The
 * closures keep raw pointers, so the TestPort and the Terminal must both stay in place while the
 * driver is in use.
 */
#include "tests/harness/test_port.h"

namespace ballotix::test {

void InstallTestPortDriver(Terminal& t, TestPort& port) {
    TestPort* p = &port;
    SerialPorts* ports = &t.ports;
    PortDriver& d = t.ports.driver;
    // Start-up's driver selection keeps this port.
    t.portDriverSelector = [](PortDriverKind) {};
    // A successful open restores the drop-lines default and empties the ring count, but sent and
    // incoming carry over, so one capture can span a reopen.
    d.PortOpen = [p, ports](int index, int rxSize, int txSize) {
        if (p->failOpen) {
            ports->lastError = kPortNoUart;
            return false;
        }
        p->open = true;
        p->openedIndex = index;
        p->openRxSize = rxSize;
        p->openTxSize = txSize;
        p->dropLinesOnClose = true;
        p->pendingOut = 0;
        return true;
    };
    d.PortClose = [p](int) {
        // Closing a closed port changes nothing, so closeCount counts real closes only.
        if (!p->open) return;
        if (p->dropLinesOnClose) p->dtr = p->rts = false;
        p->open = false;
        ++p->closeCount;
    };
    d.PortSetModemLines = [p](int, bool dtr, bool rts) {
        p->dtr = dtr;
        p->rts = rts;
    };
    d.portGetModemLines = [p](int, bool& dtr, bool& rts) {
        dtr = p->dtr;
        rts = p->rts;
        return true;
    };
    // 255 can also be a genuine byte; PortCharReady beforehand, or lastError afterwards, tells an
    // empty queue apart.
    d.PortGetChar = [p, ports](int) -> uint8_t {
        if (p->incoming.empty()) {
            ports->lastError = kPortBufferEmpty;
            return 255;
        }
        const uint8_t byte = p->incoming.front();
        p->incoming.pop_front();
        return byte;
    };
    d.PortPutChar = [p, ports](int, uint8_t byte) {
        // A refused byte is not captured either. With the default ring of 2048, byte 2049 without
        // a flush in between sets the error.
        if (p->pendingOut >= p->txRingSize) {
            ports->lastError = 10000 + kPortBufferFull;
            return;
        }
        p->sent.push_back(static_cast<char>(byte));
        ++p->pendingOut;
    };
    d.PortCharReady = [p](int) { return p->open && !p->incoming.empty(); };
    d.PortTransmitReady = [p](int) { return p->pendingOut < p->txRingSize; };
    d.PortCarrier = [p](int) { return p->open && p->carrier; };
    d.PortFlushInput = [p](int) {
        p->incoming.clear();
        ++p->inputFlushes;
    };
    // On a blocked line the count stays, so once the ring is full PortTransmitReady remains false
    // until lineBlocked is cleared and a flush follows.
    d.portFlushOutput = [p](int) {
        if (p->lineBlocked || p->pendingOut == 0) return;
        p->pendingOut = 0;
        ++p->flushCount;
    };
    d.portPollFd = [](int) { return -1; };
    d.portOutputWaitFd = [](int) { return -1; };
    d.portReceiveSize = [p](int) { return p->open ? p->openRxSize : 0; };
    d.portWindowColumns = [p](int) { return p->windowColumns; };
    d.PortClearOptions = [p](int, uint16_t mask) {
        if (mask & kPortDropLinesOnClose) p->dropLinesOnClose = false;
    };
    d.PortEnableSwFlow = [p](int, int fullMark, int resumeMark) {
        p->swFullMark = fullMark;
        p->swResumeMark = resumeMark;
    };
    d.PortEnableHwFlow = [p](int, int fullMark, int resumeMark, int lines) {
        p->hwFullMark = fullMark;
        p->hwResumeMark = resumeMark;
        p->hwLines = lines;
    };
    d.PortSaveState = [p](int, PortSavedState&) { ++p->saveCount; };
    d.PortRestoreState = [p](int, const PortSavedState&) { ++p->restoreCount; };
    d.PortActivate = [p](int, bool) { p->active = true; };
    d.PortDeactivate = [p](int, bool) { p->active = false; };
    // A later driver error can overwrite lastError, while lastErrorReported keeps the code passed
    // here.
    d.PortError = [p, ports](int, uint16_t code) {
        ports->lastError = code;
        p->lastErrorReported = code;
    };
    d.PortSetResources = [p](int index, uint16_t base, uint8_t irq, uint8_t vector) {
        p->resourcesIndex = index;
        p->resourcesBase = base;
        p->resourcesIrq = irq;
        p->resourcesVector = vector;
    };
}

}  // namespace ballotix::test
