// Channel-level port control: open, close, carrier, hang-up and port resources. Channel c is
// port index c - 1 of the driver table.
#include "term/channel.h"

#include <unistd.h>

#include "base/same_file.h"
#include "serial/connection_driver.h"
#include "serial/serial_device_driver.h"
#include "term/output.h"

namespace ballotix {

namespace {

constexpr int kRingSize = 2048;
// Flow-control marks of the receive ring: XON/XOFF at 75 % and 25 %, RTS at 90 % and 10 %.
constexpr int kSwFullMark = 1536;
constexpr int kSwResumeMark = 512;
constexpr int kHwFullMark = 1843;
constexpr int kHwResumeMark = 205;
constexpr int kHwUseRts = 2;
constexpr int kHwRequireCts = 8;
constexpr int kHangUpMs = 8000;
constexpr uint8_t kIrqToVector = 8;

}  // namespace

void HangUp(Terminal& t, int16_t channel) {
    // A channel outside the table has no line to drop.
    if (t.LocalMode || !IsValidChannel(channel)) return;
    PortSetDtr(t.ports, channel - 1, LineState::kOff);
    Delay(t, kHangUpMs);
    PortSetDtr(t.ports, channel - 1, LineState::kOn);
}

PortDriverChoice ConnectionOnStandardIo() {
    PortDriverChoice choice;
    choice.kind = PortDriverKind::kConnection;
    choice.line = ConnectionLine{STDIN_FILENO, STDOUT_FILENO, nullptr};
    choice.lineWidthFrom = LineWidthFrom::kLocalTerminal;
    return choice;
}

void InstallPortDriver(Terminal& t, const PortDriverChoice& choice) {
    t.usingConnectionDriver = choice.kind == PortDriverKind::kConnection;
    t.callerLine.lineWidthFrom = choice.lineWidthFrom;
    if (t.portDriverSelector) {
        t.portDriverSelector(choice.kind);
    } else if (choice.kind == PortDriverKind::kConnection) {
        InstallConnectionDriver(t.ports, choice.line);
    } else {
        if (choice.handedOverFd >= 0 && IsValidChannel(t.CurrentChannel)) {
            // The BBS's open line, driven as it is: the driver neither opens nor closes it.
            t.ports.handedOverFd[static_cast<size_t>(t.CurrentChannel - 1)] = choice.handedOverFd;
        }
        InstallSerialDeviceDriver(t.ports);
    }
}

void SetPortResources(Terminal& t, int16_t channel, uint16_t baseAddress, uint8_t irq) {
    if (!IsValidChannel(channel)) return;
    const int port = channel - 1;
    if (t.channelOpen[channel]) {
        // Closed for the new resources without hanging up on the caller.
        PortClearOptions(t.ports, port, kPortDropLinesOnClose);
        t.ports.driver.PortClose(port);
        t.channelOpen[channel] = false;
    }
    t.ports.driver.PortSetResources(port, baseAddress, irq,
                                    static_cast<uint8_t>(irq + kIrqToVector));
}

namespace {

// A BBS on a serial terminal starts the door with that line as its controlling terminal: the
// SysOp's console would then be the caller's line, drawing the local screen to the caller and
// taking the caller's keys for local ones. The door goes headless before it opens the line,
// so the line's settings it saves are the BBS's own.
void LeaveConsoleOnTheLine(Terminal& t, int port) {
    if (t.usingConnectionDriver || !LocalConsoleActive(t.console)) return;
    const std::string& named = t.ports.devicePath[static_cast<size_t>(port)];
    if (OpenFileIsPath(t.console.fd, named.empty() ? DefaultDevicePath(port) : named)) {
        CloseLocalConsole(t.console);
    }
}

}  // namespace

bool OpenChannel(Terminal& t, int16_t channel) {
    if (!IsValidChannel(channel)) return false;
    const int port = channel - 1;
    LeaveConsoleOnTheLine(t, port);
    PortDriver& d = t.ports.driver;
    t.ports.lastError = kPortOk;
    if (d.PortOpen(port, kRingSize, kRingSize)) t.channelOpen[channel] = true;
    if (!t.channelOpen[channel] || t.ports.lastError != kPortOk) return false;
    ResetCallerLine(t.callerLine);
    RefreshWindowColumns(t, port);
    PortSetDtr(t.ports, port, LineState::kOn);
    PortSetRts(t.ports, port, LineState::kOn);
    PortEnableSwFlow(t.ports, port, kSwFullMark, kSwResumeMark);
    PortEnableHwFlow(t.ports, port, kHwFullMark, kHwResumeMark, kHwUseRts + kHwRequireCts);
    // The UART's FIFO trigger level is the kernel's business on Linux.
    return true;
}

void FlushChannelInput(Terminal& t, int16_t channel) {
    if (!IsChannelOpen(t, channel)) return;
    PortFlushInput(t.ports, channel - 1);
}

void CloseChannel(Terminal& t, int16_t channel, DtrOnClose dtr) {
    if (t.LocalMode || !IsChannelOpen(t, channel)) return;
    const int port = channel - 1;
    PortDriver& d = t.ports.driver;
    // Without the option the modem lines stay up and the caller goes back to the BBS.
    if (dtr == DtrOnClose::kKeep) PortClearOptions(t.ports, port, kPortDropLinesOnClose);
    d.portFlushOutput(port);
    d.PortClose(port);
    t.channelOpen[channel] = false;
}

}  // namespace ballotix
