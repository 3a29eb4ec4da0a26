// Open-port slots and the last-error word, which every driver shares.
#include "serial/port_driver.h"

namespace ballotix {

int TakeOpenPortSlot(SerialPorts& ports) {
    for (int slot = 1; slot <= kMaxOpenPorts; ++slot) {
        if (!ports.openPortSlots[slot]) {
            ports.openPortSlots[slot] = true;
            return slot;
        }
    }
    return 0;
}

void ReleaseOpenPortSlot(SerialPorts& ports, int slot) {
    if (slot >= 1 && slot <= kMaxOpenPorts) ports.openPortSlots[slot] = false;
}

void RecordPortError(SerialPorts& ports, uint16_t code) {
    ports.lastError = code;
}

}  // namespace ballotix
