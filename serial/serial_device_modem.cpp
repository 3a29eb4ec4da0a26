// The serial-device driver's modem lines: carrier, CTS, DSR and ring read with TIOCMGET, DTR
// and RTS set with TIOCMBIS/TIOCMBIC; a line without modem lines (a pty) hangs up instead.
#include "serial/serial_device_modem.h"

#include <sys/ioctl.h>

#include "serial/serial_device_pump.h"

namespace ballotix {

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

void SetLine(DevicePort& p, int bit, bool on) {
    if (!p.hasModemLines) return;
    ioctl(p.fd, on ? TIOCMBIS : TIOCMBIC, &bit);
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

}  // namespace ballotix
