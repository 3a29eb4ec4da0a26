// The serial-device driver's table entries, and the kernel's UART type of an open port.
#include "serial/serial_device_driver.h"

#include <linux/serial.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <cstring>

#include "serial/port_operations.h"
#include "serial/serial_device_modem.h"
#include "serial/serial_device_open.h"
#include "serial/serial_device_pump.h"
#include "serial/serial_device_state.h"
#include "serial/terminal_settings.h"

namespace ballotix {

namespace {

// How often a waiting door reads the carrier of a line with modem lines.
constexpr int kCarrierCheckMs = 1000;

// Saved and restored as raw bytes, so it must stay trivially copyable: no strings, and no pointers
// that could go stale.
struct DeviceState {
    termios tio;
    int modemBits;
};

}  // namespace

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
    // Port index 0, which is COM1, gives /dev/ttyS0.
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
    // On Linux the device file, not a base address or IRQ, says which line a port is: the
    // values given are only checked for a port there is.
    d.PortSetResources = [keep](int port, uint16_t, uint8_t, uint8_t) {
        if (port < 0 || port >= kMaxPorts) Report(*keep, port, kPortBadArgument);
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
        // Needs its own case, since the default below would call it a 16550A.
        case PORT_UNKNOWN:
            return UartType::kNoUart;
        default:
            return UartType::k16550A;  // 16550A and every later part with a FIFO
    }
}

}  // namespace ballotix
