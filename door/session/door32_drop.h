#pragma once
// "/DOOR32": the caller record from DOOR32.SYS, and the connection it hands over.
#include <string>

#include "door/records/door32_file.h"
#include "term/channel.h"

namespace ballotix {
struct DoorContext;

// Reads DOOR32.SYS from the drop path into ctx.caller and ctx.door32Drop; comm type 0 is
// refused when the line is opened (see Door32LineProblem), never a local session. A missing file
// ends the door with exit code 1, a short or malformed one with the run-time error of the read that
// failed.
void ReadDoor32DropFile(DoorContext& ctx);
// The driver for the line that DOOR32.SYS hands over, a usable one (see Door32LineProblem):
// the connection driver with the telnet layer on a socket, the serial-device driver on a
// serial line. The line is made close-on-exec, so that a SysOp's shell does not hold it open.
PortDriverChoice TakeDoor32Line(const Door32Drop& drop);
// Why the handed-over line cannot be used, for the SysOp; empty when it can.
std::string Door32LineProblem(const DoorContext& ctx);

}  // namespace ballotix
