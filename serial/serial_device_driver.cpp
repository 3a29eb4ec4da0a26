#include "serial/serial_device_driver.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "serial/byte_ring.h"
#include "serial/port_operations.h"

#include "serial/terminal_settings.h"

namespace ballotix {

namespace {

constexpr uint8_t kXon = 17;
constexpr uint8_t kXoff = 19;

// Modem-control copy: DTR bit 0, RTS bit 1, OUT2 bit 3.
constexpr uint8_t kMcrDtr = 0x01;
constexpr uint8_t kMcrRts = 0x02;
constexpr uint8_t kMcrOut2 = 0x08;
// Modem-status copy: the lines, and the change bits that stay set once seen.
constexpr uint8_t kMsrCts = 0x10;
constexpr uint8_t kMsrDsr = 0x20;
constexpr uint8_t kMsrRing = 0x40;
constexpr uint8_t kMsrCarrier = 0x80;
constexpr uint8_t kMsrDeltaCts = 0x01;
constexpr uint8_t kMsrDeltaDsr = 0x02;
constexpr uint8_t kMsrDeltaCarrier = 0x08;
constexpr uint8_t kMsrKeptDeltas = 0x0B;
// How often a waiting door reads the carrier of a line with modem lines.
constexpr int kCarrierCheckMs = 1000;

enum class TxBlocked : uint8_t { kFree = 0, kModemLines = 1, kXoff = 2 };

// How long a close waits for the transmit ring to reach a line that is slow to take it.
constexpr int kCloseDrainMs = 2000;
constexpr size_t kReadChunk = 4096;

struct DevicePort {
    int fd = -1;
    bool handedOver = false;  // the BBS's descriptor: never closed here
    int savedFileFlags = 0;   // its file status flags, put back at close
    int index = 0;
    int openSlot = 0;       // 1..kMaxOpenPorts
    int interruptSlot = 0;  // 1..kInterruptSlots
    uint16_t options = kDefaultPortOptions;
    bool active = false;  // false while deactivated: the pump leaves the device alone

    ByteRing rx, tx;
    uint32_t overflow = 0;
    LineSettings line;

    uint8_t modemStatus = 0;
    uint8_t lineStatus = 0;
    uint8_t modemControl = 0;
    bool hasModemLines = false;   // a pty has none: carrier is "not hung up"
    bool hasErrorCounts = false;  // a real serial port counts overrun, parity, framing errors
    LineErrorCounts counts;
    bool breakReceived = false;
    bool hungUp = false;
    TxBlocked blocked = TxBlocked::kFree;
    // A timed put gave up: the line took nothing for its whole wait (a caller holding XOFF,
    // or one who never reads). Until the line takes bytes again the door's output is dropped
    // at once, so the session goes on to its waits (watchdog, status clock, SysOp keys)
    // instead of every byte waiting out its time.
    bool stalled = false;
    size_t droppedSinceTry = 0;  // while stalled the line is tried again once per ring's worth

    bool swFlow = false;
    bool txStopped = false;  // by a received XOFF
    bool xoffSent = false;
    int swFullMark = 0, swResumeMark = 0;

    int hwOptions = 0;
    bool hwAsserted = false;
    int hwFullMark = 0, hwResumeMark = 0;

    termios saved{};  // as the BBS left the line, for option 10h at close
};

struct Resources {
    uint16_t base = 0;
    uint8_t irq = 0;
    uint8_t vector = 0;
};

}  // namespace

struct SerialDevices {
    SerialPorts* ports = nullptr;
    std::array<std::unique_ptr<DevicePort>, kMaxPorts> open;
    std::array<bool, kInterruptSlots + 1> interruptSlots{};
    // Base address and IRQ given for a port: stored as the system keeps them; on Linux the
    // device file, not the address, says which line it is.
    std::array<Resources, kMaxPorts> resources{};

    SerialDevices() = default;
    SerialDevices(const SerialDevices&) = delete;
    SerialDevices& operator=(const SerialDevices&) = delete;
    ~SerialDevices();
};

namespace {

DevicePort* Find(const SerialDevices& s, int port) {
    if (port < 0 || port >= kMaxPorts) return nullptr;
    return s.open[static_cast<size_t>(port)].get();
}

void Report(SerialDevices& s, int port, uint16_t code) {
    ReportPortError(*s.ports, port, static_cast<uint16_t>(kPortErrorReported + code));
}

int TakeSlot(bool* slots, int count) {
    for (int i = 1; i <= count; ++i) {
        if (!slots[i]) {
            slots[i] = true;
            return i;
        }
    }
    return 0;
}

uint32_t BaudOf(speed_t speed) {
    switch (speed) {
        case B50:
            return 50;
        case B75:
            return 75;
        case B110:
            return 110;
        case B134:
            return 134;
        case B150:
            return 150;
        case B200:
            return 200;
        case B300:
            return 300;
        case B600:
            return 600;
        case B1200:
            return 1200;
        case B1800:
            return 1800;
        case B2400:
            return 2400;
        case B4800:
            return 4800;
        case B9600:
            return 9600;
        case B19200:
            return 19200;
        case B38400:
            return 38400;
        case B57600:
            return 57600;
        case B115200:
            return 115200;
        case B230400:
            return 230400;
        case B460800:
            return 460800;
        case B921600:
            return 921600;
        default:
            return 0;
    }
}

}  // namespace

LineSettings LineSettingsOf(const termios& tio) {
    LineSettings line;
    line.baud = BaudOf(cfgetospeed(&tio));
    switch (tio.c_cflag & CSIZE) {
        case CS5:
            line.dataBits = 5;
            break;
        case CS6:
            line.dataBits = 6;
            break;
        case CS7:
            line.dataBits = 7;
            break;
        default:
            line.dataBits = 8;
            break;
    }
    line.stopBits = (tio.c_cflag & CSTOPB) ? 2 : 1;
    if (!(tio.c_cflag & PARENB)) {
        line.parity = 0;
    } else if (tio.c_cflag & CMSPAR) {
        line.parity = (tio.c_cflag & PARODD) ? 3 : 4;
    } else {
        line.parity = (tio.c_cflag & PARODD) ? 1 : 2;
    }
    return line;
}

// Raw bytes both ways, the speed, size, parity and stop bits as they were. Flow control is
// the driver's, not the kernel's; HUPCL follows the drop-lines option, so that a close
// without it leaves DTR up and the BBS keeps the call.
termios RawModeOf(termios tio, uint16_t options) {
    tio.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                          ICRNL | IXON | IXOFF | IXANY | IUCLC | IMAXBEL);
    tio.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    tio.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    tio.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS | HUPCL);
    tio.c_cflag |= CREAD;
    if (options & kPortDropLinesOnClose) tio.c_cflag |= HUPCL;
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    return tio;
}

namespace {

void SetHupcl(DevicePort& p) {
    termios tio{};
    if (tcgetattr(p.fd, &tio) != 0) return;
    tio.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
    if (p.options & kPortDropLinesOnClose) tio.c_cflag |= HUPCL;
    SetTerminalSettings(p.fd, tio);
}

void MarkHungUp(DevicePort& p) {
    p.hungUp = true;
    p.modemStatus &= static_cast<uint8_t>(~(kMsrCarrier | kMsrCts | kMsrDsr));
    // Nothing will ever take what waits for the line: drop it, so puts do not time out.
    ClearRing(p.tx);
}

void ReadModemStatus(DevicePort& p) {
    if (p.hungUp) return;
    uint8_t lines = kMsrCts | kMsrDsr | kMsrCarrier;  // no modem lines: a line that is up
    if (p.hasModemLines) {
        int bits = 0;
        if (ioctl(p.fd, TIOCMGET, &bits) != 0) return;
        lines = static_cast<uint8_t>(
            ((bits & TIOCM_CTS) ? kMsrCts : 0) | ((bits & TIOCM_DSR) ? kMsrDsr : 0) |
            ((bits & TIOCM_RI) ? kMsrRing : 0) | ((bits & TIOCM_CAR) ? kMsrCarrier : 0));
    }
    const uint8_t changed = lines ^ p.modemStatus;
    const uint8_t deltas = static_cast<uint8_t>(((changed & kMsrCts) ? kMsrDeltaCts : 0) |
                                                ((changed & kMsrDsr) ? kMsrDeltaDsr : 0) |
                                                ((changed & kMsrCarrier) ? kMsrDeltaCarrier : 0));
    p.modemStatus = static_cast<uint8_t>(lines | deltas | (p.modemStatus & kMsrKeptDeltas));
}

bool ReadErrorCounts(int fd, LineErrorCounts& counts) {
    serial_icounter_struct icount{};
    if (ioctl(fd, TIOCGICOUNT, &icount) != 0) return false;
    counts = LineErrorCounts{icount.overrun + icount.buf_overrun, icount.parity, icount.frame,
                             icount.brk};
    return true;
}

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

void SetLine(DevicePort& p, int bit, bool on) {
    if (!p.hasModemLines) return;
    ioctl(p.fd, on ? TIOCMBIS : TIOCMBIC, &bit);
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

void DrainForClose(DevicePort& p) {
    p.active = true;
    int waitedMs = 0;
    for (;;) {
        Pump(p);
        if (p.tx.count == 0 || p.hungUp || p.blocked != TxBlocked::kFree ||
            waitedMs >= kCloseDrainMs) {
            return;
        }
        pollfd w{p.fd, POLLOUT, 0};
        poll(&w, 1, 50);
        waitedMs += 50;
    }
}

void ClosePort(SerialDevices& s, int port) {
    std::unique_ptr<DevicePort>& slot = s.open[static_cast<size_t>(port)];
    if (!slot) return;
    DevicePort& p = *slot;
    DrainForClose(p);
    if (p.options & kPortRestoreOnClose) {
        // The line's settings as the BBS left them, but HUPCL only with the drop-lines option,
        // and the modem lines as they are: the close must not hang up on a caller who goes
        // back to the BBS.
        termios back = p.saved;
        back.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
        if (p.options & kPortDropLinesOnClose) back.c_cflag |= HUPCL;
        SetTerminalSettings(p.fd, back);
    } else {
        SetHupcl(p);
    }
    if (p.options & kPortDropLinesOnClose) {
        SetLine(p, TIOCM_DTR, false);
        SetLine(p, TIOCM_RTS, false);
    }
    if (p.handedOver) {
        fcntl(p.fd, F_SETFL, p.savedFileFlags);
    } else {
        close(p.fd);
    }
    if (s.ports != nullptr) ReleaseOpenPortSlot(*s.ports, p.openSlot);
    s.interruptSlots[static_cast<size_t>(p.interruptSlot)] = false;
    slot.reset();
}

bool OpenPort(SerialDevices& s, int port, int rxSize, int txSize) {
    SerialPorts& ports = *s.ports;
    ports.lastError = kPortOk;
    ports.openErrno = 0;
    if (!PortOpenArgumentsValid(ports, port, rxSize, txSize)) return false;
    if (Find(s, port) != nullptr) {
        ports.lastError = kPortNoSlot;  // its slot is taken by the port already open
        return false;
    }
    const int handedOverFd = ports.handedOverFd[static_cast<size_t>(port)];
    const bool handedOver = handedOverFd >= 0;
    int fd = handedOverFd;
    int savedFileFlags = 0;
    if (handedOver) {
        savedFileFlags = fcntl(fd, F_GETFL);
        if (savedFileFlags < 0 || fcntl(fd, F_SETFL, savedFileFlags | O_NONBLOCK) != 0) fd = -1;
    } else {
        const std::string& named = ports.devicePath[static_cast<size_t>(port)];
        const std::string path = named.empty() ? DefaultDevicePath(port) : named;
        fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    }
    const auto giveBack = [&] {
        if (fd < 0) return;
        if (handedOver) {
            fcntl(fd, F_SETFL, savedFileFlags);
        } else {
            close(fd);
        }
    };
    termios tio{};
    if (fd < 0 || tcgetattr(fd, &tio) != 0) {
        ports.openErrno = errno;
        giveBack();
        ports.lastError = kPortNoUart;  // no line there
        return false;
    }
    const int openSlot = TakeOpenPortSlot(ports);
    const int interruptSlot = openSlot ? TakeSlot(s.interruptSlots.data(), kInterruptSlots) : 0;
    if (openSlot == 0 || interruptSlot == 0) {
        ReleaseOpenPortSlot(ports, openSlot);
        giveBack();
        ports.lastError = kPortNoSlot;
        return false;
    }

    auto p = std::make_unique<DevicePort>();
    p->fd = fd;
    p->handedOver = handedOver;
    p->savedFileFlags = savedFileFlags;
    p->index = port;
    p->openSlot = openSlot;
    p->interruptSlot = interruptSlot;
    ResetRing(p->rx, static_cast<size_t>(rxSize));
    ResetRing(p->tx, static_cast<size_t>(txSize));
    p->saved = tio;
    p->line = LineSettingsOf(tio);
    int bits = 0;
    p->hasModemLines = ioctl(fd, TIOCMGET, &bits) == 0;
    p->hasErrorCounts = ReadErrorCounts(fd, p->counts);
    p->modemControl = static_cast<uint8_t>(kMcrOut2 | ((bits & TIOCM_DTR) ? kMcrDtr : 0) |
                                           ((bits & TIOCM_RTS) ? kMcrRts : 0));
    const termios raw = RawModeOf(tio, p->options);
    SetTerminalSettings(fd, raw);
    p->active = true;
    ReadModemStatus(*p);
    p->modemStatus &= static_cast<uint8_t>(~kMsrKeptDeltas);  // nothing has changed yet
    s.open[static_cast<size_t>(port)] = std::move(p);
    return true;
}

void SetModemLines(DevicePort& p, bool dtr, bool rts) {
    // Without modem lines (a pty) no DTR can drop: the door dropping it is the line hung up,
    // as a modem hangs up then, so the SysOp's disconnect ends the session there too.
    if (!p.hasModemLines && (p.modemControl & kMcrDtr) && !dtr && !p.hungUp) {
        Pump(p);
        MarkHungUp(p);
    }
    p.modemControl = static_cast<uint8_t>(kMcrOut2 | (dtr ? kMcrDtr : 0) | (rts ? kMcrRts : 0));
    SetLine(p, TIOCM_DTR, dtr);
    SetLine(p, TIOCM_RTS, rts);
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

struct DeviceState {
    termios tio;
    int modemBits;
};

}  // namespace

SerialDevices::~SerialDevices() {
    // Program end: every port still open goes through its own close, with the options it
    // has, so a port the door did not close itself drops DTR. The table that held the driver
    // is going too: its slots are left alone.
    ports = nullptr;
    for (int port = 0; port < kMaxPorts; ++port) ClosePort(*this, port);
}

uint8_t LineStatusOf(const LineErrorCounts& before, const LineErrorCounts& after) {
    return static_cast<uint8_t>((after.overrun != before.overrun ? kLineOverrun : 0) |
                                (after.parity != before.parity ? kLineParity : 0) |
                                (after.frame != before.frame ? kLineFraming : 0) |
                                (after.brk != before.brk ? kLineBreak : 0));
}

uint16_t TakeLineError(uint8_t& lineStatus) {
    uint16_t error = kPortOk;
    if (lineStatus & kLineOverrun) {
        error = kPortOverrun;
    } else if (lineStatus & kLineParity) {
        error = kPortParityError;
    } else if (lineStatus & kLineFraming) {
        error = kPortFramingError;
    }
    lineStatus &= static_cast<uint8_t>(~(kLineOverrun | kLineParity | kLineFraming));
    return error;
}

const char* UartTypeName(UartType type) {
    switch (type) {
        case UartType::k8250B:
            return "8250B";
        case UartType::k8250A16450:
            return "8250A/16450";
        case UartType::k16550:
            return "16550";
        case UartType::k16550A:
            return "16550A";
        case UartType::kNoUart:
            break;
    }
    return "No UART";
}

std::string DefaultDevicePath(int port) {
    return "/dev/ttyS" + std::to_string(port);
}

std::shared_ptr<SerialDevices> InstallSerialDeviceDriver(SerialPorts& ports) {
    auto devices = std::make_shared<SerialDevices>();
    devices->ports = &ports;
    SerialDevices* s = devices.get();
    // Each entry shares the driver, so the table alone keeps it (and its ports) alive.
    auto keep = devices;
    PortDriver& d = ports.driver;
    auto withPort = [s](int port, auto&& body) {
        if (DevicePort* p = Find(*s, port)) body(*p);
    };

    d.PortOpen = [keep](int port, int rxSize, int txSize) {
        return OpenPort(*keep, port, rxSize, txSize);
    };
    d.PortClose = [keep](int port) {
        if (port >= 0 && port < kMaxPorts) ClosePort(*keep, port);
    };
    d.PortSetModemLines = [keep, withPort](int port, bool dtr, bool rts) {
        withPort(port, [&](DevicePort& p) { SetModemLines(p, dtr, rts); });
    };
    d.portGetModemLines = [keep](int port, bool& dtr, bool& rts) {
        const DevicePort* p = Find(*keep, port);
        if (p == nullptr) return false;
        dtr = p->modemControl & kMcrDtr;
        rts = p->modemControl & kMcrRts;
        return true;
    };
    d.PortGetChar = [keep](int port) { return GetChar(*keep, port); };
    d.PortPutChar = [keep](int port, uint8_t byte) { PutChar(*keep, port, byte); };
    d.PortCharReady = [keep](int port) {
        DevicePort* p = Find(*keep, port);
        if (p == nullptr) return false;
        if (p->rx.count == 0) Pump(*p);
        return p->rx.count > 0;
    };
    d.PortTransmitReady = [keep](int port) {
        DevicePort* p = Find(*keep, port);
        if (p == nullptr) return false;
        if (RingRoom(p->tx) > 0) return true;
        // A held line takes the bytes at once (and drops them) instead of making each wait.
        if (p->stalled && p->droppedSinceTry < RingSize(p->tx)) return true;
        p->droppedSinceTry = 0;
        Pump(*p);
        return p->stalled || RingRoom(p->tx) > 0;
    };
    d.PortCarrier = [keep](int port) {
        const DevicePort* p = Find(*keep, port);
        return p != nullptr && (p->modemStatus & kMsrCarrier) != 0;
    };
    d.PortFlushInput = [keep, withPort](int port) {
        withPort(port, [](DevicePort& p) {
            ClearRing(p.rx);
            p.overflow = 0;
            // What the line held before the door started is stale too.
            tcflush(p.fd, TCIFLUSH);
            ReleaseFlow(p);
        });
    };
    d.portFlushOutput = [keep, withPort](int port) { withPort(port, Pump); };
    d.portPollFd = [keep](int port) {
        const DevicePort* p = Find(*keep, port);
        return p != nullptr && p->active ? p->fd : -1;
    };
    d.portOutputWaitFd = [keep](int port) {
        // Only output the line itself holds up: output held by flow control waits for the
        // XON (input) or the modem lines, and watching the line then would never sleep.
        const DevicePort* p = Find(*keep, port);
        return p != nullptr && p->active && !p->hungUp && p->tx.count > 0 &&
                       p->blocked == TxBlocked::kFree
                   ? p->fd
                   : -1;
    };
    d.portCarrierCheckMs = [keep](int port) {
        // A pty hangs up on its descriptor; a modem's carrier is a line the kernel may not
        // turn into a hang-up (CLOCAL), so it is read once a second.
        const DevicePort* p = Find(*keep, port);
        return p != nullptr && p->active && p->hasModemLines ? kCarrierCheckMs : 0;
    };
    d.PortClearOptions = [keep, withPort](int port, uint16_t mask) {
        withPort(port, [mask](DevicePort& p) {
            p.options &= static_cast<uint16_t>(~(mask & ~kPortSecondController));
            SetHupcl(p);
        });
    };
    d.PortEnableSwFlow = [keep, withPort](int port, int fullMark, int resumeMark) {
        withPort(port, [&](DevicePort& p) {
            p.swFlow = true;
            p.swFullMark = fullMark;
            p.swResumeMark = resumeMark;
        });
    };
    d.PortEnableHwFlow = [keep, withPort](int port, int fullMark, int resumeMark, int options) {
        withPort(port, [&](DevicePort& p) {
            p.hwOptions = options;
            p.hwFullMark = fullMark;
            p.hwResumeMark = resumeMark;
        });
    };
    d.PortSaveState = [keep, withPort](int port, PortSavedState& state) {
        withPort(port, [&](DevicePort& p) {
            DeviceState saved{};
            tcgetattr(p.fd, &saved.tio);
            saved.modemBits = p.modemControl;
            state.words[0] = p.modemControl;
            state.deviceState.assign(reinterpret_cast<const char*>(&saved), sizeof saved);
        });
    };
    d.PortRestoreState = [keep, withPort](int port, const PortSavedState& state) {
        withPort(port, [&](DevicePort& p) {
            if (state.deviceState.size() != sizeof(DeviceState)) return;
            DeviceState saved{};
            std::memcpy(&saved, state.deviceState.data(), sizeof saved);
            SetTerminalSettings(p.fd, saved.tio);
            SetModemLines(p, saved.modemBits & kMcrDtr, saved.modemBits & kMcrRts);
        });
    };
    d.PortActivate = [keep, withPort](int port, bool) {
        withPort(port, [](DevicePort& p) {
            p.active = true;
            ReadModemStatus(p);
        });
    };
    d.PortDeactivate = [keep, withPort](int port, bool) {
        withPort(port, [](DevicePort& p) {
            // What was sent before the child starts reaches the line first.
            Pump(p);
            p.active = false;
        });
    };
    d.PortError = [keep](int port, uint16_t code) {
        if (DevicePort* p = Find(*keep, port);
            p != nullptr && code == kPortErrorReported + kPortTimeout) {
            p->stalled = true;
            p->droppedSinceTry = 0;
        }
        ReportPortError(*keep->ports, port, code);
    };
    d.PortSetResources = [keep](int port, uint16_t base, uint8_t irq, uint8_t vector) {
        if (port < 0 || port >= kMaxPorts) {
            Report(*keep, port, kPortBadArgument);
            return;
        }
        Resources& r = keep->resources[static_cast<size_t>(port)];
        if (base != 0) r.base = base;
        if (irq != 0) r.irq = irq;
        if (vector != 0) r.vector = vector;
    };
    d.portLineSpeed = [keep](int port) {
        const DevicePort* p = Find(*keep, port);
        return p != nullptr ? p->line.baud : 0u;
    };
    d.portReceiveSize = [keep](int port) {
        const DevicePort* p = Find(*keep, port);
        return p != nullptr ? static_cast<int>(RingSize(p->rx)) : 0;
    };
    return devices;
}

bool PortLineSettings(const SerialDevices& devices, int port, LineSettings& settings) {
    const DevicePort* p = Find(devices, port);
    if (p == nullptr) return false;
    settings = p->line;
    return true;
}

UartType ClassifyUart(const SerialDevices& devices, int port) {
    const DevicePort* p = Find(devices, port);
    if (p == nullptr) return UartType::kNoUart;
    serial_struct info{};
    if (ioctl(p->fd, TIOCGSERIAL, &info) != 0) return UartType::kNoUart;
    switch (info.type) {
        case PORT_8250:
            return UartType::k8250B;
        case PORT_16450:
            return UartType::k8250A16450;
        case PORT_16550:
            return UartType::k16550;
        case PORT_UNKNOWN:
            return UartType::kNoUart;
        default:
            return UartType::k16550A;  // 16550A and every later part with a FIFO
    }
}

int PortDescriptor(const SerialDevices& devices, int port) {
    const DevicePort* p = Find(devices, port);
    return p != nullptr ? p->fd : -1;
}

size_t PortReceiveCount(const SerialDevices& devices, int port) {
    const DevicePort* p = Find(devices, port);
    return p != nullptr ? p->rx.count : 0;
}

size_t PortTransmitCount(const SerialDevices& devices, int port) {
    const DevicePort* p = Find(devices, port);
    return p != nullptr ? p->tx.count : 0;
}

uint8_t PortTransmitBlocked(const SerialDevices& devices, int port) {
    const DevicePort* p = Find(devices, port);
    return p != nullptr ? static_cast<uint8_t>(p->blocked) : 0;
}

}  // namespace ballotix
