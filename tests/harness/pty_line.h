#pragma once
// A pseudo-terminal pair standing in for a serial line: the driver opens the far end by its
// path as it would /dev/ttyS0; the test holds the near end, the caller's modem.
#include <string>
#include <string_view>

namespace ballotix::test {

struct PtyLine {
    PtyLine();
    ~PtyLine();
    PtyLine(const PtyLine&) = delete;
    PtyLine& operator=(const PtyLine&) = delete;

    int master = -1;        // the caller's end, non-blocking
    std::string slavePath;  // the device the driver opens
    // Sends bytes as the caller, waiting for room when the pty is full.
    void Send(std::string_view bytes);
    // What the caller has received within ms (stops early once `atLeast` bytes came).
    std::string Receive(int ms, size_t atLeast = SIZE_MAX);
    // What has arrived for the caller so far, without waiting.
    std::string ReceiveWaiting();
    void Hangup();  // the caller's end goes away
};

}  // namespace ballotix::test
