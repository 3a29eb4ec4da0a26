#pragma once
// The serial-device driver's modem lines: the status copy read from the device, DTR and RTS
// set on it, and the line marked hung up.
#include "serial/serial_device_state.h"

namespace ballotix {

// Carrier, CTS and DSR are gone and nothing will take what waits for the line.
void MarkHungUp(DevicePort& p);
// The modem-status copy from the device's lines, with the change bits.
void ReadModemStatus(DevicePort& p);
// One modem-control line (TIOCM_DTR, TIOCM_RTS) raised or dropped; nothing without modem
// lines.
void SetLine(DevicePort& p, int bit, bool on);
// DTR and RTS as asked, in the modem-control copy and on the device.
void SetModemLines(DevicePort& p, bool dtr, bool rts);

}  // namespace ballotix
