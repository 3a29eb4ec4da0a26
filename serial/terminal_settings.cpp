#include "serial/terminal_settings.h"

#include <cerrno>

#include "base/process_signals.h"

namespace ballotix {

void SetTerminalSettings(int fd, const termios& settings) {
    WithSigttouIgnored([&] {
        while (tcsetattr(fd, TCSANOW, &settings) != 0 && errno == EINTR) {
        }
    });
}

}  // namespace ballotix
