#pragma once
// The SysOp's shell: the caller is asked to wait, the local terminal is handed to a command
// interpreter, and the session goes on where it was when the SysOp leaves it.

#include "door/session/status_bar.h"
#include "term/terminal.h"

namespace ballotix {

void DosShell(Terminal& t, StatusInfo& status);

}  // namespace ballotix
