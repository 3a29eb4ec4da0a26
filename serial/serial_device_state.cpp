// The driver's state: finding an open port, reporting its errors, and closing every port
// still open when the driver goes.
#include "serial/serial_device_state.h"

#include "serial/port_operations.h"
#include "serial/serial_device_open.h"

namespace ballotix {

DevicePort* Find(const SerialDevices& s, int port) {
    if (port < 0 || port >= kMaxPorts) return nullptr;
    return s.open[static_cast<size_t>(port)].get();
}

void Report(SerialDevices& s, int port, uint16_t code) {
    ReportPortError(*s.ports, port, static_cast<uint16_t>(kPortErrorReported + code));
}

SerialDevices::~SerialDevices() {
    // Program end: every port still open goes through its own close, with the options it
    // has, so a port the door did not close itself drops DTR. The table that held the driver
    // is going too: its slots are left alone.
    ports = nullptr;
    for (int port = 0; port < kMaxPorts; ++port) ClosePort(*this, port);
}

}  // namespace ballotix
