/*
 * Hands out numbered open-port slots and records errors, all in the SerialPorts passed in.
 */
#include "serial/port_slots.h"

#include "serial/port_driver.h"

namespace ballotix {

namespace {
constexpr int kMinRing = 10;
constexpr int kMaxRing = 65521;
}  // namespace

int TakeOpenPortSlot(SerialPorts& ports) {
    for (int slot = 1; slot <= kMaxOpenPorts; ++slot) {
        // The slot number is the index itself, so element 0 stays unused and the array must reach
        // kMaxOpenPorts.
        if (!ports.openPortSlots[slot]) {
            ports.openPortSlots[slot] = true;
            return slot;
        }
    }
    return 0;
}

void ReleaseOpenPortSlot(SerialPorts& ports, int slot) {
    // The 0 of a failed take falls outside the range and releases nothing.
    if (slot >= 1 && slot <= kMaxOpenPorts) ports.openPortSlots[slot] = false;
}

void RecordPortError(SerialPorts& ports, uint16_t code) {
    ports.lastError = code;
}

bool PortOpenArgumentsValid(SerialPorts& ports, int port, int rxSize, int txSize) {
    const bool valid = rxSize >= kMinRing && rxSize <= kMaxRing && txSize >= kMinRing &&
                       txSize <= kMaxRing && port >= 0 && port < kMaxPorts;
    if (!valid) ports.lastError = kPortBadArgument;
    return valid;
}

}  // namespace ballotix
