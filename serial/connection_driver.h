#pragma once
// The connection driver: the caller's connection that the BBS opened before it started the
// door, on two descriptors (standard input and output, or any pair: a socket, a pseudo-terminal,
// two pipes). The operating system's buffers are the rings; output is collected and written in
// large writes. Carrier is present until the line hangs up, reaches its end or breaks.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "serial/port_driver.h"

namespace ballotix {

// A byte layer between the line and the door, such as a telnet layer. Either function may be
// empty (bytes pass unchanged).
struct ConnectionFilter {
    // Bytes read from the line become bytes for the door (toDoor); what the layer must answer
    // at once goes to toLine, which is written ahead of the door's output.
    std::function<void(std::string_view fromLine, std::string& toDoor, std::string& toLine)>
        filterInput;
    // The door's bytes as they are to go on the line.
    std::function<void(std::string_view fromDoor, std::string& toLine)> filterOutput;
    // What the layer sends when the port opens (its own requests).
    std::function<void(std::string& toLine)> start;
    // The caller's window width as the layer learnt it; 0 when unknown.
    std::function<int()> windowColumns;
};

struct ConnectionLine {
    int inputFd = 0;
    int outputFd = 1;
    std::shared_ptr<ConnectionFilter> filter;  // none: bytes pass unchanged
};

// What the driver has done on the line, for benchmarks and tests.
struct ConnectionStats {
    uint64_t writeCalls = 0;
    uint64_t bytesWritten = 0;
    uint64_t smallestWrite = 0;  // 0 before the first write
    uint64_t readCalls = 0;
    uint64_t mostWaiting = 0;  // the most bytes ever held for the line at once
};

struct ConnectionState;

// Puts the connection driver behind the table. Any one port index (0..19) may be opened on
// the line at a time. The state stays alive as long as the table or the returned pointer.
std::shared_ptr<ConnectionState> InstallConnectionDriver(SerialPorts& ports, ConnectionLine line);
ConnectionStats ConnectionStatsOf(const ConnectionState& state);

}  // namespace ballotix
