#pragma once
// Changing a line's terminal settings from a process that may be in the background: a door
// whose line is also its controlling terminal would otherwise be stopped by SIGTTOU.
#include <termios.h>

namespace ballotix {

void SetTerminalSettings(int fd, const termios& settings);

}  // namespace ballotix
