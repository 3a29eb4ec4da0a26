#pragma once
// The serial-device driver: the door's default driver, in the UART driver's place. COM n is
// /dev/ttyS<n-1>, or the device named for the port. The device is opened non-blocking and
// close-on-exec and put in raw mode keeping the speed and format the BBS left. Receive and
// transmit rings of the driver's own; a pump, in the interrupt handler's place, moves bytes
// between rings and device and does XON/XOFF and RTS/CTS flow with the marks. It runs on
// every key-wait pass (portFlushOutput, PortCharReady on an empty ring) and whenever a put
// finds the transmit ring full, never per byte. Once a timed put has given up on the line
// (a caller holding XOFF, or one who never reads), later puts give up at once until the line
// takes bytes again, so the session keeps reaching its waits; without modem lines (a pty),
// dropping DTR is the line hung up.
#include <cstdint>
#include <memory>
#include <string>

#include "serial/port_driver.h"

namespace ballotix {

enum class UartType : uint8_t {
    kNoUart = 0,
    k8250B = 1,
    k8250A16450 = 2,
    k16550 = 3,
    k16550A = 4,
};
const char* UartTypeName(UartType type);

constexpr int kInterruptSlots = 4;
// Options of a newly opened port: restore on close (10h), drop the lines on close (20h), ...
constexpr uint16_t kDefaultPortOptions = 0x0077;

// The driver's own state: its open ports and slots. Kept alive by the table entries that
// InstallSerialDeviceDriver puts into the ports; closes every port still open when it goes,
// each with its current options.
struct SerialDevices;

// COM n's usual device: /dev/ttyS<n-1> for port index n - 1.
std::string DefaultDevicePath(int port);

// Fills every entry of the table with this driver; the entries keep it alive. The result is
// the driver's state, for asking the kernel about an open port (ClassifyUart).
std::shared_ptr<SerialDevices> InstallSerialDeviceDriver(SerialPorts& ports);

// The kernel's UART type of an open port (TIOCGSERIAL); kNoUart when it cannot tell (a pty,
// a USB adapter).
UartType ClassifyUart(const SerialDevices& devices, int port);

}  // namespace ballotix
