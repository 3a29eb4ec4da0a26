#pragma once
// Open-port slots, the last-error word and the open's argument checks, which every driver
// shares.
#include <cstdint>

namespace ballotix {

struct SerialPorts;
// The first free open-port slot, now taken; 0 when all are in use (the driver then fails
// its open with kPortNoSlot).
int TakeOpenPortSlot(SerialPorts& ports);
void ReleaseOpenPortSlot(SerialPorts& ports, int slot);
// What a driver's PortError does at the least: the code becomes the last error.
void RecordPortError(SerialPorts& ports, uint16_t code);
// The checks every driver's PortOpen makes first: a port index of the table and ring sizes
// of 10 to 65521 bytes. False records kPortBadArgument as the last error.
bool PortOpenArgumentsValid(SerialPorts& ports, int port, int rxSize, int txSize);

}  // namespace ballotix
