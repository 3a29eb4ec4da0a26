// The serial-device driver's rings and their pump: bytes between the rings and the device,
// software and hardware flow control with the marks, and the gets and puts on the rings.
#include "serial/serial_device_pump.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "serial/port_operations.h"
#include "serial/serial_device_modem.h"

namespace ballotix {

namespace {

constexpr uint8_t kXon = 17;
constexpr uint8_t kXoff = 19;

constexpr size_t kReadChunk = 4096;

// Errors the kernel counted since the last look join the line status, as the UART's line
// status register accumulates them until a read reports them.
void ReadLineStatus(DevicePort& p) {
    if (!p.hasErrorCounts || p.hungUp) return;
    LineErrorCounts now;
    if (!ReadErrorCounts(p.fd, now)) return;
    const uint8_t seen = LineStatusOf(p.counts, now);
    p.lineStatus |= seen;
    if (seen & kLineBreak) p.breakReceived = true;
    p.counts = now;
}

// The receive-flow lines to their allowed (or not-allowed) values.
void SetReceiveFlowLines(DevicePort& p, bool allowed) {
    if (p.hwOptions & kHwFlowUseDtr)
        SetLine(p, TIOCM_DTR, allowed != bool(p.hwOptions & kHwFlowDtrLow));
    if (p.hwOptions & kHwFlowUseRts)
        SetLine(p, TIOCM_RTS, allowed != bool(p.hwOptions & kHwFlowRtsLow));
}

bool TransmitLinesAllow(const DevicePort& p) {
    if (!p.hasModemLines) return true;
    if ((p.hwOptions & kHwFlowNeedCts) &&
        bool(p.modemStatus & kMsrCts) == bool(p.hwOptions & kHwFlowCtsLow)) {
        return false;
    }
    if ((p.hwOptions & kHwFlowNeedDsr) &&
        bool(p.modemStatus & kMsrDsr) == bool(p.hwOptions & kHwFlowDsrLow)) {
        return false;
    }
    return true;
}

// A flow-control character goes to the line at once, ahead of the transmit ring.
void SendNow(DevicePort& p, uint8_t byte) {
    if (p.hungUp) return;
    for (int tries = 0; tries < 100; ++tries) {
        const ssize_t n = write(p.fd, &byte, 1);
        if (n == 1) return;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd w{p.fd, POLLOUT, 0};
            poll(&w, 1, 10);
            continue;
        }
        if (n < 0 && (errno == EIO || errno == EPIPE)) MarkHungUp(p);
        return;
    }
}

void Receive(DevicePort& p, uint8_t byte) {
    if (p.swFlow) {
        const uint8_t low = byte & 0x7F;
        if (low == kXoff) {
            p.txStopped = true;
            return;
        }
        if (low == kXon) {
            p.txStopped = false;
            return;
        }
        if (static_cast<int>(p.rx.count) >= p.swFullMark && !p.xoffSent) {
            SendNow(p, kXoff);
            p.xoffSent = true;
        }
    }
    if ((p.hwOptions & (kHwFlowUseDtr | kHwFlowUseRts)) &&
        static_cast<int>(p.rx.count) >= p.hwFullMark && !p.hwAsserted) {
        SetReceiveFlowLines(p, false);
        p.hwAsserted = true;
    }
    if (RingRoom(p.rx) > 0) {
        RingPush(p.rx, byte);
    } else {
        ++p.overflow;
    }
}

// Takes from the device only what the receive ring has room for: the rest waits in the
// kernel, so nothing the caller sent is lost while the door is busy.
void PumpInput(DevicePort& p) {
    std::array<uint8_t, kReadChunk> buffer;
    while (!p.hungUp && RingRoom(p.rx) > 0) {
        const size_t want = std::min(RingRoom(p.rx), buffer.size());
        const ssize_t n = read(p.fd, buffer.data(), want);
        if (n > 0) {
            for (ssize_t i = 0; i < n; ++i) Receive(p, buffer[static_cast<size_t>(i)]);
            if (static_cast<size_t>(n) < want) return;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return;
        // End of file or EIO: the line has hung up (a pty whose other end closed).
        MarkHungUp(p);
    }
}

void PumpOutput(DevicePort& p) {
    if (p.hungUp) ClearRing(p.tx);
    while (p.tx.count > 0 && !p.hungUp) {
        if (!TransmitLinesAllow(p)) {
            p.blocked = TxBlocked::kModemLines;
            return;
        }
        if (p.swFlow && p.txStopped) {
            p.blocked = TxBlocked::kXoff;
            return;
        }
        p.blocked = TxBlocked::kFree;
        const ssize_t n = write(p.fd, &p.tx.data[p.tx.tail], RingContiguous(p.tx));
        if (n > 0) {
            RingDrop(p.tx, static_cast<size_t>(n));
            p.stalled = false;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EIO || errno == EPIPE)) MarkHungUp(p);
        return;  // EAGAIN: the line takes no more for now
    }
}

}  // namespace

void Pump(DevicePort& p) {
    if (!p.active || p.fd < 0) return;
    ReadModemStatus(p);
    PumpInput(p);
    ReadLineStatus(p);
    PumpOutput(p);
}

void ReleaseFlow(DevicePort& p) {
    if (p.hwAsserted && static_cast<int>(p.rx.count) < p.hwResumeMark) {
        SetReceiveFlowLines(p, true);
        p.hwAsserted = false;
    }
    if (p.xoffSent && static_cast<int>(p.rx.count) < p.swResumeMark) {
        SendNow(p, kXon);
        p.xoffSent = false;
    }
}

uint8_t GetChar(SerialDevices& s, int port) {
    DevicePort* p = Find(s, port);
    if (p == nullptr) {
        Report(s, port, kPortBadArgument);
        return 255;
    }
    s.ports->lastError = kPortOk;
    if (p->rx.count == 0) Pump(*p);
    if (p->rx.count == 0) {
        Report(s, port, kPortBufferEmpty);
        // An empty ring is reported like any error but leaves its plain code behind.
        s.ports->lastError = kPortBufferEmpty;
        return 255;
    }
    const uint8_t byte = RingPop(p->rx);
    if (const uint16_t lineError = TakeLineError(p->lineStatus); lineError != 0) {
        Report(s, port, lineError);
    } else if (p->overflow != 0) {
        p->overflow = 0;
        Report(s, port, kPortBufferFull);
    }
    ReleaseFlow(*p);
    return byte;
}

void PutChar(SerialDevices& s, int port, uint8_t byte) {
    DevicePort* p = Find(s, port);
    if (p == nullptr) {
        Report(s, port, kPortBadArgument);
        return;
    }
    if (RingRoom(p->tx) == 0 && !p->stalled) Pump(*p);
    if (RingRoom(p->tx) == 0) {
        if (p->stalled) {
            ++p->droppedSinceTry;  // the line is held: the byte goes the way of the others
            return;
        }
        Report(s, port, kPortBufferFull);
        return;
    }
    RingPush(p->tx, byte);
}

}  // namespace ballotix
