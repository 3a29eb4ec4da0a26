#pragma once
// A serial-device port on channel 1 (port index 0) over a pty pair, on a fake clock.
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "base/clock.h"
#include "serial/port_operations.h"
#include "serial/serial_device_driver.h"
#include "serial/serial_device_state.h"
#include "term/output.h"
#include "term/terminal.h"
#include "tests/harness/pty_line.h"

namespace ballotix::test {

constexpr int kRing = 2048;

// What the tests look at in the driver's own state of a port (serial/serial_device_state.h):
// its descriptor (-1 when not open), the bytes waiting in its rings, and what holds its
// transmission (0 free, 1 the modem lines, 2 a received XOFF).
inline int PortDescriptor(const SerialDevices& devices, int port) {
    const DevicePort* p = Find(devices, port);
    return p != nullptr ? p->fd : -1;
}
inline size_t PortReceiveCount(const SerialDevices& devices, int port) {
    const DevicePort* p = Find(devices, port);
    return p != nullptr ? p->rx.count : 0;
}
inline size_t PortTransmitCount(const SerialDevices& devices, int port) {
    const DevicePort* p = Find(devices, port);
    return p != nullptr ? p->tx.count : 0;
}
inline uint8_t PortTransmitBlocked(const SerialDevices& devices, int port) {
    const DevicePort* p = Find(devices, port);
    return p != nullptr ? static_cast<uint8_t>(p->blocked) : 0;
}

struct SerialLine {
    FakeClock clock{LocalDateTime{1994, 1, 5, 23, 59, 0, 0}};
    SerialPorts ports;
    std::shared_ptr<SerialDevices> devices;
    PtyLine line;
    int errorCalls = 0;
    uint16_t lastReported = 0;

    SerialLine() {
        devices = InstallSerialDeviceDriver(ports);
        ports.clock = &clock;
        ports.devicePath[0] = line.slavePath;
        ports.procedures[0].errorProcedure = [this](int, uint16_t code) {
            ++errorCalls;
            lastReported = code;
        };
    }
    bool Open(int rx = kRing, int tx = kRing) { return ports.driver.PortOpen(0, rx, tx); }

    // Lets the pump take what the caller sent until `count` bytes wait in the receive ring:
    // a pty hands bytes on a moment after they were written.
    bool PumpUntilReceived(size_t count, int ms = 2000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            ports.driver.portFlushOutput(0);
            if (PortReceiveCount(*devices, 0) >= count) return true;
            if (std::chrono::steady_clock::now() >= end) return false;
            pollfd p{PortDescriptor(*devices, 0), POLLIN, 0};
            poll(&p, 1, 20);
        }
    }
    // Lets the pump take bytes the caller sent that never reach the ring (XON, XOFF): waits
    // for them to arrive, then pumps until the line holds nothing more.
    void PumpUntilTaken(int ms = 2000) {
        const int fd = PortDescriptor(*devices, 0);
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, ms) <= 0) return;
        for (int i = 0; i < 100; ++i) {
            ports.driver.portFlushOutput(0);
            pollfd again{fd, POLLIN, 0};
            if (poll(&again, 1, 0) <= 0) return;
        }
    }
    // Reads n bytes from the receive ring.
    std::string Take(size_t n) {
        std::string got;
        for (size_t i = 0; i < n; ++i)
            got.push_back(static_cast<char>(ports.driver.PortGetChar(0)));
        return got;
    }
};

// Takes the caller's next key from a channel, waiting on the port's descriptor for up to `ms`:
// a pty hands a byte on a moment after it was written.
inline bool WaitForKey(Terminal& t, int16_t channel, uint8_t& key, int ms = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!TakeKeyIfAny(t, channel, key)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              end - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) return false;
        pollfd p{t.ports.driver.portPollFd(channel - 1), POLLIN, 0};
        poll(&p, 1, static_cast<int>(std::min<long long>(left, 50)));
    }
    return true;
}

inline size_t CountOf(const std::string& bytes, char c) {
    size_t n = 0;
    for (const char b : bytes) n += b == c;
    return n;
}

}  // namespace ballotix::test
