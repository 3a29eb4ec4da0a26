#pragma once
// "/DOOR32": the caller record from DOOR32.SYS, and the connection it hands over.
#include <string>

namespace ballotix {
struct DoorContext;

// Reads DOOR32.SYS from the drop path into ctx.caller and ctx.door32Drop; comm type 0 is
// refused when the line is opened (see Door32LineProblem), never a local session. A missing file
// ends the door with exit code 1, a short or malformed one with the run-time error of the read that
// failed.
void ReadDoor32DropFile(DoorContext& ctx);
// Puts the driver for the line that DOOR32.SYS hands over behind the port table: the
// connection driver with the telnet layer on a socket, the serial-device driver on a serial
// line. When the line cannot be used, no driver is installed, so opening the port fails.
void SelectDoor32Driver(DoorContext& ctx);
// Why the handed-over line cannot be used, for the SysOp; empty when it can.
std::string Door32LineProblem(const DoorContext& ctx);

}  // namespace ballotix
