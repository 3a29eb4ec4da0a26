// Where the serial-device driver goes in. Until it is built, a door started without "/IM"
// finds no driver behind the table and its open fails with kPortNoDriver.
#include "serial/port_driver.h"

namespace ballotix {

void InstallSerialDeviceDriver(SerialPorts& ports) {
    InstallStubDriver(ports);
}

}  // namespace ballotix
