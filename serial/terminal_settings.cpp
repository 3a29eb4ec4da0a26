/*
 * Applies a line's settings immediately, with SIGTTOU ignored process-wide just for the call.
 */
#include "serial/terminal_settings.h"

#include <signal.h>

#include <cerrno>

namespace ballotix {

void SetTerminalSettings(int fd, const termios& settings) {
    struct sigaction ignore {
    }, old{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGTTOU, &ignore, &old);
    // Only EINTR retries; any other error ends the loop unreported.
    while (tcsetattr(fd, TCSANOW, &settings) != 0 && errno == EINTR) {
    }
    sigaction(SIGTTOU, &old, nullptr);
}

}  // namespace ballotix
