#pragma once
// Channel-level port control: open, close, hang-up and port resources.
#include <cstdint>

#include "serial/connection_driver.h"
#include "term/terminal.h"

namespace ballotix {

void HangUp(Terminal& t, int16_t channel);
// The driver start-up chose to put behind the port table.
struct PortDriverChoice {
    PortDriverKind kind = PortDriverKind::kSerialDevice;
    // kConnection: the line and the layer on it.
    ConnectionLine line;
    // kSerialDevice: the serial line the BBS handed over for the current channel, open
    // already; -1: the devices are opened by their paths.
    int handedOverFd = -1;
    // Where the caller's window width comes from. Standard input and output is a BBS's
    // terminal at most: its size is only a guess of the caller's window, which the probe
    // measures.
    LineWidthFrom lineWidthFrom = LineWidthFrom::kFarEnd;
};
// The connection on standard input and output, as a BBS hands it over with "/IM".
PortDriverChoice ConnectionOnStandardIo();
// Installs the chosen driver behind the port table (t.portDriverSelector, for tests,
// installs one of its own instead).
void InstallPortDriver(Terminal& t, const PortDriverChoice& choice);
void SetPortResources(Terminal& t, int16_t channel, uint16_t baseAddress, uint8_t irq);
bool OpenChannel(Terminal& t, int16_t channel);
void FlushChannelInput(Terminal& t, int16_t channel);
// Whether closing a channel drops DTR (and RTS), hanging up the caller, or leaves the call up.
enum class DtrOnClose { kKeep, kDrop };
void CloseChannel(Terminal& t, int16_t channel, DtrOnClose dtr);

}  // namespace ballotix
