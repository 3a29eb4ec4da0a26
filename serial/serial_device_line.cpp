// The line settings (speed and format read from the terminal attributes, raw mode) and the
// line status built from the error counts the kernel keeps.
#include "serial/serial_device_line.h"

#include <linux/serial.h>
#include <sys/ioctl.h>

#include "serial/port_driver.h"

namespace ballotix {

namespace {

// The terminal's speed constants are codes and not rates, so they are translated one by one. A
// speed outside the list, B0 included, gives 0, which callers must take as unknown.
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
    // The output speed stands for both directions; a different input speed would not show.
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
        // CSIZE covers four sizes and three have been tested, so this is CS8.
        default:
            line.dataBits = 8;
            break;
    }
    line.stopBits = (tio.c_cflag & CSTOPB) ? 2 : 1;
    // PARENB decides first, because the other parity flags mean nothing without it. CMSPAR then
    // turns odd and even into mark and space. CS7 with PARENB alone gives 7 data bits, parity 2
    // and 1 stop bit.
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
    // Works on its own copy, so the caller keeps the attributes as found. IXON left on would let
    // the kernel swallow the XON and XOFF the pump has to see, and ICRNL would turn a received CR
    // into LF.
    tio.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                          ICRNL | IXON | IXOFF | IXANY | IUCLC | IMAXBEL);
    tio.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    tio.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    tio.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS | HUPCL);
    tio.c_cflag |= CREAD;
    // HUPCL was cleared above, so it depends on the option alone and not on what the device had
    // before.
    if (options & kPortDropLinesOnClose) tio.c_cflag |= HUPCL;
    // A read is satisfied by a single byte and no timer runs between bytes.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    return tio;
}

bool ReadErrorCounts(int fd, LineErrorCounts& counts) {
    serial_icounter_struct icount{};
    if (ioctl(fd, TIOCGICOUNT, &icount) != 0) return false;
    // Bytes lost in the UART and bytes lost in the kernel's buffer count alike as overrun.
    counts = LineErrorCounts{icount.overrun + icount.buf_overrun, icount.parity, icount.frame,
                             icount.brk};
    return true;
}

uint8_t LineStatusOf(const LineErrorCounts& before, const LineErrorCounts& after) {
    // Only a difference matters, not its size: a parity count going from 3 to 5 sets kLineParity
    // once. Testing for unequal instead of greater also holds when a count wraps.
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
    // All three error bits go though only one error is returned, so a parity error beside an
    // overrun is not reported later. The break bit stays: 0x16 returns kPortOverrun and leaves
    // 0x10.
    lineStatus &= static_cast<uint8_t>(~(kLineOverrun | kLineParity | kLineFraming));
    return error;
}

}  // namespace ballotix
