// Opening and closing a port of the serial-device driver: the device or the BBS's
// descriptor, the slots, raw mode at open, and at close the drain, HUPCL and the lines.
#include "serial/serial_device_open.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "base/clock.h"
#include "serial/port_operations.h"
#include "serial/port_slots.h"
#include "serial/serial_device_modem.h"
#include "serial/serial_device_pump.h"
#include "serial/terminal_settings.h"

namespace ballotix {

namespace {

// How long a close waits for the transmit ring to reach a line that is slow to take it.
constexpr int kCloseDrainMs = 2000;

int TakeSlot(bool* slots, int count) {
    for (int i = 1; i <= count; ++i) {
        if (!slots[i]) {
            slots[i] = true;
            return i;
        }
    }
    return 0;
}

// On the ports' clock, so a test on a fake one never waits. At program end the table is gone
// (no ports), and with it the session's clock may be: then on the system clock, which bounds
// the drain whatever the line does.
void DrainForClose(SerialDevices& s, DevicePort& p) {
    p.active = true;
    SerialPorts noTable;
    SystemClock programEnd;
    SerialPorts& ports = s.ports != nullptr ? *s.ports : noTable;
    Clock& clock = s.ports != nullptr ? PortClock(ports) : programEnd;
    const int64_t end = clock.MonotonicMs() + kCloseDrainMs;
    for (;;) {
        Pump(p);
        if (p.tx.count == 0 || p.hungUp || p.blocked != TxBlocked::kFree) return;
        const int64_t left = end - clock.MonotonicMs();
        if (left <= 0) return;
        constexpr int64_t kSlice = 50;
        // A line gone is seen by the next pump.
        WaitForLineAtClose(ports, p.index, p.fd, static_cast<int>(std::min(left, kSlice)));
    }
}

}  // namespace

void SetHupcl(DevicePort& p) {
    termios tio{};
    if (tcgetattr(p.fd, &tio) != 0) return;
    tio.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
    if (p.options & kPortDropLinesOnClose) tio.c_cflag |= HUPCL;
    SetTerminalSettings(p.fd, tio);
}

void ClosePort(SerialDevices& s, int port) {
    std::unique_ptr<DevicePort>& slot = s.open[static_cast<size_t>(port)];
    if (!slot) return;
    DevicePort& p = *slot;
    DrainForClose(s, p);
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

}  // namespace ballotix
