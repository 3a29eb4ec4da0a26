#pragma once
// Opening and closing a port of the serial-device driver.
#include "serial/serial_device_state.h"

namespace ballotix {

// HUPCL on the device as the drop-lines option says.
void SetHupcl(DevicePort& p);
// Drains what waits for the line, puts the line back as the options say and gives the
// device and the slots back.
void ClosePort(SerialDevices& s, int port);
// Opens the port's device (or takes the BBS's descriptor), non-blocking, in raw mode with
// the speed and format the BBS left; false with the error set.
bool OpenPort(SerialDevices& s, int port, int rxSize, int txSize);

}  // namespace ballotix
