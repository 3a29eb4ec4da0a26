#pragma once
// A caller's connection for the benchmarks: a socket pair, the door's end under the
// connection driver as "/IM" puts it there, opened as channel 1 of the terminal.
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

#include "serial/connection_driver.h"
#include "term/channel.h"

namespace ballotix::bench {

struct BenchConnection {
    int callerFd = -1, doorFd = -1;
    std::shared_ptr<ConnectionState> state;
    ~BenchConnection() {
        if (callerFd >= 0) close(callerFd);
        if (doorFd >= 0) close(doorFd);
    }
};

// The terminal must be initialised; false when the pair or the channel cannot be opened.
inline bool OpenBenchConnection(Terminal& t, BenchConnection& line) {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return false;
    line.callerFd = pair[0];
    line.doorFd = pair[1];
    t.portDriverSelector = [&t, &line](PortDriverKind) {
        line.state =
            InstallConnectionDriver(t.ports, ConnectionLine{line.doorFd, line.doorFd, nullptr});
    };
    InstallPortDriver(t, ConnectionOnStandardIo());
    return OpenChannel(t, 1);
}

}  // namespace ballotix::bench
