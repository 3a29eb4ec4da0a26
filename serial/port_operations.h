#pragma once
// The port operations above the driver table, written once for every driver: the timed put,
// modem-line changes that keep the other line, carrier, flushing the receive ring, options
// and the flow-control set-up with its mark checks, and the error report.
#include <cstdint>

#include "serial/port_driver.h"

namespace ballotix {

// Option bit the driver sets itself (the IRQ on the second controller); never cleared from
// outside.
constexpr uint16_t kPortSecondController = 0x1000;

// The report behind every driver's PortError: the last-error word takes the code, and the
// port's error procedure, when one is set, is called with it.
void ReportPortError(SerialPorts& ports, int port, uint16_t code);

// Puts the byte when the transmit ring has room. Otherwise waits on a tick timer of `ticks`
// (18.2 a second) for room, pushing the ring towards the line meanwhile, until the ring can
// take the byte, the timer expires (12923) or the port's abort function says so (12926). On
// either error the byte is dropped, the code goes to PortError and stays the last error.
void PortPutCharTimeout(SerialPorts& ports, int port, uint8_t byte, int ticks);
// The clock of the ports' waits, the one set in the table. A table without one raises
// run-time error 204 (invalid pointer operation): waits never fall back to the system's clock
// behind a test's fake one.
Clock& PortClock(SerialPorts& ports);
// One wait of a close for a slow line to take the last output: up to ms for `fd` to take
// more (the ports' waitForLine instead, when set). False when the line is gone.
bool WaitForLineAtClose(SerialPorts& ports, int port, int fd, int ms);
// A modem line raised or dropped.
enum class LineState { kOff, kOn };
void PortSetDtr(SerialPorts& ports, int port, LineState state);  // keeps RTS
void PortSetRts(SerialPorts& ports, int port, LineState state);  // keeps DTR
bool PortCarrier(SerialPorts& ports, int port);
void PortFlushInput(SerialPorts& ports, int port);
// Clears the given option bits, except kPortSecondController.
void PortClearOptions(SerialPorts& ports, int port, uint16_t bits);
// XON/XOFF flow: XOFF once fullMark bytes wait, XON when read below resumeMark. Needs
// 10 <= fullMark <= the receive size and 10 <= resumeMark <= fullMark, else 18901.
void PortEnableSwFlow(SerialPorts& ports, int port, int fullMark, int resumeMark);

// Option bits of hardware flow.
constexpr int kHwFlowUseDtr = 0x01;   // receive flow on DTR
constexpr int kHwFlowUseRts = 0x02;   // receive flow on RTS
constexpr int kHwFlowNeedDsr = 0x04;  // transmit only with DSR
constexpr int kHwFlowNeedCts = 0x08;  // transmit only with CTS
constexpr int kHwFlowDtrLow = 0x10;   // the lines active-low, each
constexpr int kHwFlowRtsLow = 0x20;
constexpr int kHwFlowDsrLow = 0x40;
constexpr int kHwFlowCtsLow = 0x80;
// Hardware flow with the marks as for software flow (18901); options 0 gives 18904.
void PortEnableHwFlow(SerialPorts& ports, int port, int fullMark, int resumeMark, int options);

}  // namespace ballotix
