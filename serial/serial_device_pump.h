#pragma once
// The serial-device driver's rings and their pump, in the interrupt handler's place.
#include <cstdint>

#include "serial/serial_device_state.h"

namespace ballotix {

// Moves bytes between the rings and the device, with XON/XOFF and RTS/CTS flow, and reads
// the modem and line status; nothing while the port is deactivated.
void Pump(DevicePort& p);
// Lets the sender go on (XON, the receive-flow lines) once the receive ring is below its
// resume marks.
void ReleaseFlow(DevicePort& p);
// The next byte of the receive ring (255 and an error when it is empty), and a byte put into
// the transmit ring.
uint8_t GetChar(SerialDevices& s, int port);
void PutChar(SerialDevices& s, int port, uint8_t byte);

}  // namespace ballotix
