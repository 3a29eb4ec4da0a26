#include "serial/port_operations.h"

#include <poll.h>

#include <algorithm>

#include "base/halt.h"
#include "serial/tick_timer.h"

namespace ballotix {

namespace {

// The timed put looks at the line again after at most one tick.
constexpr int kPutWaitSliceMs = 55;
constexpr int kMinMark = 10;
constexpr int kInvalidPointerOperation = 204;

bool IsPortIndex(int port) {
    return port >= 0 && port < kMaxPorts;
}

// One wait of the timed put. With a descriptor: until the line can take bytes (or bytes
// arrive, which may be the XON that lets output go on). A line that said it could take
// bytes and yet took none is held by flow control: then the slice is slept out, so the
// wait never spins.
void WaitForLineDefault(SerialPorts& ports, int port, int ms, bool& lineSaidReady) {
    const int fd = ports.driver.portPollFd(port);
    if (fd < 0 || lineSaidReady) {
        // Clearing the flag lets the next wait poll again, so a held line alternates between a
        // poll and a slept slice.
        lineSaidReady = false;
        PortClock(ports).SleepMs(ms);
        return;
    }
    pollfd p{fd, POLLIN | POLLOUT, 0};
    // poll also counts a hang-up or an error on the descriptor, so these too make the next wait a
    // sleep.
    lineSaidReady = poll(&p, 1, ms) > 0;
}

void ReportThroughDriver(SerialPorts& ports, int port, uint16_t code) {
    const auto reported = static_cast<uint16_t>(kPortErrorReported + code);
    if (ports.driver.PortError) {
        ports.driver.PortError(port, reported);
    } else {
        ReportPortError(ports, port, reported);
    }
}

bool MarksValid(SerialPorts& ports, int port, int fullMark, int resumeMark) {
    // A port without a known receive size counts as 0, and then no fullMark can pass, as it must
    // be at least 10 and at most the size. With a size of 1024, marks 900 and 200 pass, while 900
    // and 901 fail.
    const int size = ports.driver.portReceiveSize ? ports.driver.portReceiveSize(port) : 0;
    return fullMark >= kMinMark && fullMark <= size && resumeMark >= kMinMark &&
           resumeMark <= fullMark;
}

}  // namespace

Clock& PortClock(SerialPorts& ports) {
    if (ports.clock == nullptr) RaiseRunError(kInvalidPointerOperation);
    return *ports.clock;
}

bool WaitForLineAtClose(SerialPorts& ports, int port, int fd, int ms) {
    if (ports.waitForLine) {
        ports.waitForLine(port, ms);
        return true;
    }
    pollfd p{fd, POLLOUT, 0};
    if (poll(&p, 1, ms) <= 0) return true;
    return (p.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
}

void ReportPortError(SerialPorts& ports, int port, uint16_t code) {
    ports.lastError = code;
    // The code is recorded even for an index outside the table; the check only guards the lookup
    // below.
    if (!IsPortIndex(port)) return;
    const auto& procedure = ports.procedures[static_cast<size_t>(port)].errorProcedure;
    if (procedure) procedure(port, code);
}

void PortPutCharTimeout(SerialPorts& ports, int port, uint8_t byte, int ticks) {
    PortDriver& d = ports.driver;
    ports.lastError = kPortOk;
    if (d.PortTransmitReady(port)) {
        d.PortPutChar(port, byte);
        return;
    }
    Clock& clock = PortClock(ports);
    TickTimer timer;
    // A negative count becomes 0 here; cast as it stands it would turn into a huge unsigned wait.
    StartTicks(timer, static_cast<uint32_t>(std::max(ticks, 0)), clock);
    // The two branches differ in type, so the reference holds a temporary copy: an abort function
    // replaced during the wait does not affect this put.
    const auto& abort =
        IsPortIndex(port) ? ports.procedures[static_cast<size_t>(port)].abortFunction : nullptr;
    uint16_t error = kPortOk;
    bool lineSaidReady = false;
    for (;;) {
        // Flush and look come before the timer, so a byte gets one try at the line even when the
        // ticks have already run out.
        d.portFlushOutput(port);
        if (d.PortTransmitReady(port)) break;
        if (TicksExpired(timer, clock)) {
            error = kPortTimeout;
            break;
        }
        if (abort && abort(port)) {
            error = kPortAborted;
            break;
        }
        if (ports.waitForLine) {
            ports.waitForLine(port, kPutWaitSliceMs);
        } else {
            WaitForLineDefault(ports, port, kPutWaitSliceMs, lineSaidReady);
        }
    }
    if (error == kPortOk) {
        // The flushes, the abort function and the wait hook have run since the first reset, so the
        // word is set again.
        ports.lastError = kPortOk;
        d.PortPutChar(port, byte);
        return;
    }
    // The byte is lost; the error goes to the port's error procedure and stays recorded.
    ReportThroughDriver(ports, port, error);
    // Written after the report, because the error procedure runs in between and may put through
    // operations that reset the word.
    ports.lastError = static_cast<uint16_t>(kPortErrorReported + error);
}

void PortSetDtr(SerialPorts& ports, int port, LineState state) {
    bool dtr = false, rts = false;
    if (!ports.driver.portGetModemLines(port, dtr, rts)) return;
    ports.driver.PortSetModemLines(port, state == LineState::kOn, rts);
}

void PortSetRts(SerialPorts& ports, int port, LineState state) {
    bool dtr = false, rts = false;
    if (!ports.driver.portGetModemLines(port, dtr, rts)) return;
    ports.driver.PortSetModemLines(port, dtr, state == LineState::kOn);
}

bool PortCarrier(SerialPorts& ports, int port) {
    return ports.driver.PortCarrier(port);
}

void PortFlushInput(SerialPorts& ports, int port) {
    ports.driver.PortFlushInput(port);
}

void PortClearOptions(SerialPorts& ports, int port, uint16_t bits) {
    // Bits 0x1020 reach the driver as 0x0020.
    ports.driver.PortClearOptions(port, static_cast<uint16_t>(bits & ~kPortSecondController));
}

void PortEnableSwFlow(SerialPorts& ports, int port, int fullMark, int resumeMark) {
    ports.lastError = kPortOk;
    if (!MarksValid(ports, port, fullMark, resumeMark)) {
        ReportThroughDriver(ports, port, kPortBadArgument);
        return;
    }
    ports.driver.PortEnableSwFlow(port, fullMark, resumeMark);
}

void PortEnableHwFlow(SerialPorts& ports, int port, int fullMark, int resumeMark, int options) {
    ports.lastError = kPortOk;
    // Tested before the marks, so options 0 with bad marks reports kPortNoFlowOption.
    if (options == 0) {
        ReportThroughDriver(ports, port, kPortNoFlowOption);
        return;
    }
    if (!MarksValid(ports, port, fullMark, resumeMark)) {
        ReportThroughDriver(ports, port, kPortBadArgument);
        return;
    }
    ports.driver.PortEnableHwFlow(port, fullMark, resumeMark, options);
}

}  // namespace ballotix
