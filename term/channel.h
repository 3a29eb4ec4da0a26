#pragma once
// Channel-level port control: open, close, hang-up and port resources.
#include <cstdint>

#include "term/terminal.h"

namespace ballotix {

void HangUp(Terminal& t, int16_t channel);
// Installs the driver behind the port table: the connection driver on standard input and
// output, or the serial-device driver (t.portDriverSelector replaces both, for tests).
void SelectPortDriver(Terminal& t, PortDriverKind kind);
void SetPortResources(Terminal& t, int16_t channel, uint16_t baseAddress, uint8_t irq);
bool OpenChannel(Terminal& t, int16_t channel);
void FlushChannelInput(Terminal& t, int16_t channel);
// Whether closing a channel drops DTR (and RTS), hanging up the caller, or leaves the call up.
enum class DtrOnClose { kKeep, kDrop };
void CloseChannel(Terminal& t, int16_t channel, DtrOnClose dtr);

}  // namespace ballotix
