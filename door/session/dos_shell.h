#pragma once
// The SysOp's shell: the caller is asked to wait, the local terminal is handed to a command
// interpreter, and the session goes on where it was when the SysOp leaves it.

namespace ballotix {
struct DoorContext;

void DosShell(DoorContext& ctx);

}  // namespace ballotix
