#include "serial/port_driver.h"

#include <poll.h>

#include <algorithm>

#include "serial/tick_timer.h"

namespace ballotix {

namespace {

// The timed put waits in slices so a line that frees up is noticed soon.
constexpr int kPutWaitSliceMs = 20;

}  // namespace

void InstallStubDriver(SerialPorts& ports) {
    SerialPorts* p = &ports;
    auto fail = [p] { p->lastError = kPortNoDriver; };
    PortDriver& d = ports.driver;
    d.PortOpen = [fail](int, int, int) {
        fail();
        return false;
    };
    d.PortClose = [fail](int) { fail(); };
    d.PortSetModemLines = [fail](int, bool, bool) { fail(); };
    d.PortGetModemLines = [fail](int, bool&, bool&) {
        fail();
        return false;
    };
    d.PortGetChar = [fail](int) -> uint8_t {
        fail();
        return 0;
    };
    d.PortPutChar = [fail](int, uint8_t) { fail(); };
    d.PortCharReady = [fail](int) {
        fail();
        return false;
    };
    d.PortTransmitReady = [fail](int) {
        fail();
        return false;
    };
    d.PortCarrier = [fail](int) {
        fail();
        return false;
    };
    d.PortFlushInput = [fail](int) { fail(); };
    d.PortFlushOutput = [fail](int) { fail(); };
    d.PortPollFd = [fail](int) {
        fail();
        return -1;
    };
    d.PortOutputWaitFd = [fail](int) {
        fail();
        return -1;
    };
    d.PortClearOptions = [fail](int, uint16_t) { fail(); };
    d.PortEnableSwFlow = [fail](int, int, int) { fail(); };
    d.PortEnableHwFlow = [fail](int, int, int, int) { fail(); };
    d.PortSaveState = [fail](int, PortSavedState&) { fail(); };
    d.PortRestoreState = [fail](int, const PortSavedState&) { fail(); };
    d.PortActivate = [fail](int, bool) { fail(); };
    d.PortDeactivate = [fail](int, bool) { fail(); };
    d.PortError = [fail](int, uint16_t) { fail(); };
    d.PortSetResources = [fail](int, uint16_t, uint8_t, uint8_t) { fail(); };
}

void PortPutCharTimeout(SerialPorts& ports, int port, uint8_t byte, int ticks) {
    PortDriver& d = ports.driver;
    ports.lastError = kPortOk;
    if (d.PortTransmitReady(port)) {
        d.PortPutChar(port, byte);
        return;
    }
    // The ring is full: push it towards the line and wait for the line to take more.
    TickTimer timer;
    StartTicks(timer, static_cast<uint32_t>(std::max(ticks, 0)));
    for (;;) {
        d.PortFlushOutput(port);
        if (d.PortTransmitReady(port)) {
            ports.lastError = kPortOk;
            d.PortPutChar(port, byte);
            return;
        }
        if (TicksExpired(timer)) break;
        pollfd p{d.PortPollFd(port), POLLOUT, 0};
        // With no descriptor to watch, poll() on nothing is a plain sleep.
        if (poll(&p, p.fd >= 0 ? 1 : 0, kPutWaitSliceMs) != 0) {
            // The line can take bytes, yet the ring may stay full (held by flow control):
            // then the slice is slept out, so the wait never spins.
            d.PortFlushOutput(port);
            if (d.PortTransmitReady(port)) continue;
            poll(nullptr, 0, kPutWaitSliceMs);
        }
    }
    // Time-out: the byte is lost, and the error goes to the port's error procedure.
    const auto code = static_cast<uint16_t>(kPortErrorReported + kPortTimeout);
    d.PortError(port, code);
    ports.lastError = code;
}

void PortSetDtr(SerialPorts& ports, int port, bool on) {
    bool dtr = false, rts = false;
    if (!ports.driver.PortGetModemLines(port, dtr, rts)) return;
    ports.driver.PortSetModemLines(port, on, rts);
}

void PortSetRts(SerialPorts& ports, int port, bool on) {
    bool dtr = false, rts = false;
    if (!ports.driver.PortGetModemLines(port, dtr, rts)) return;
    ports.driver.PortSetModemLines(port, dtr, on);
}

}  // namespace ballotix
