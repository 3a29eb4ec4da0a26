#pragma once
// What the serial-device driver's files share: a port's state (rings, line, modem and flow
// state) and the driver's table of open ports and slots. Private to serial/.
#include <termios.h>

#include <array>
#include <cstdint>
#include <memory>

#include "serial/byte_ring.h"
#include "serial/port_driver.h"
#include "serial/serial_device_driver.h"
#include "serial/serial_device_line.h"

namespace ballotix {

// Modem-control copy: DTR bit 0, RTS bit 1, OUT2 bit 3.
constexpr uint8_t kMcrDtr = 0x01;
constexpr uint8_t kMcrRts = 0x02;
constexpr uint8_t kMcrOut2 = 0x08;
// Modem-status copy: the lines, and the change bits that stay set once seen.
constexpr uint8_t kMsrCts = 0x10;
constexpr uint8_t kMsrDsr = 0x20;
constexpr uint8_t kMsrRing = 0x40;
constexpr uint8_t kMsrCarrier = 0x80;
constexpr uint8_t kMsrDeltaCts = 0x01;
constexpr uint8_t kMsrDeltaDsr = 0x02;
constexpr uint8_t kMsrDeltaCarrier = 0x08;
constexpr uint8_t kMsrKeptDeltas = 0x0B;

enum class TxBlocked : uint8_t { kFree = 0, kModemLines = 1, kXoff = 2 };

struct DevicePort {
    int fd = -1;
    bool handedOver = false;  // the BBS's descriptor: never closed here
    int savedFileFlags = 0;   // its file status flags, put back at close
    int index = 0;
    int openSlot = 0;       // 1..kMaxOpenPorts
    int interruptSlot = 0;  // 1..kInterruptSlots
    uint16_t options = kDefaultPortOptions;
    bool active = false;  // false while deactivated: the pump leaves the device alone

    ByteRing rx, tx;
    uint32_t overflow = 0;
    LineSettings line;

    uint8_t modemStatus = 0;
    uint8_t lineStatus = 0;
    uint8_t modemControl = 0;
    bool hasModemLines = false;   // a pty has none: carrier is "not hung up"
    bool hasErrorCounts = false;  // a real serial port counts overrun, parity, framing errors
    LineErrorCounts counts;
    bool breakReceived = false;
    bool hungUp = false;
    TxBlocked blocked = TxBlocked::kFree;
    // A timed put gave up: the line took nothing for its whole wait (a caller holding XOFF,
    // or one who never reads). Until the line takes bytes again the door's output is dropped
    // at once, so the session goes on to its waits (watchdog, status clock, SysOp keys)
    // instead of every byte waiting out its time.
    bool stalled = false;
    size_t droppedSinceTry = 0;  // while stalled the line is tried again once per ring's worth

    bool swFlow = false;
    bool txStopped = false;  // by a received XOFF
    bool xoffSent = false;
    int swFullMark = 0, swResumeMark = 0;

    int hwOptions = 0;
    bool hwAsserted = false;
    int hwFullMark = 0, hwResumeMark = 0;

    termios saved{};  // as the BBS left the line, for option 10h at close
};

struct SerialDevices {
    SerialPorts* ports = nullptr;
    std::array<std::unique_ptr<DevicePort>, kMaxPorts> open;
    std::array<bool, kInterruptSlots + 1> interruptSlots{};

    SerialDevices() = default;
    SerialDevices(const SerialDevices&) = delete;
    SerialDevices& operator=(const SerialDevices&) = delete;
    ~SerialDevices();
};

// The open port of that number; nullptr when it is not open.
DevicePort* Find(const SerialDevices& s, int port);
// Reports one of the driver's own error codes for the port.
void Report(SerialDevices& s, int port, uint16_t code);

}  // namespace ballotix
