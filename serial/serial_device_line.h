#pragma once
// The line settings of a serial device (speed and format from its terminal attributes, raw
// mode) and its line status from the error counts the kernel keeps.
#include <termios.h>

#include <cstdint>

namespace ballotix {

// The line settings found on the device at open.
struct LineSettings {
    uint32_t baud = 0;
    uint8_t parity = 0;  // 0 none, 1 odd, 2 even, 3 mark, 4 space
    uint8_t dataBits = 8;
    uint8_t stopBits = 1;
};

// The line settings a terminal's attributes give.
LineSettings LineSettingsOf(const termios& tio);
// Raw bytes both ways, the speed, size, parity and stop bits as they were. Flow control is
// the driver's, not the kernel's; HUPCL follows the drop-lines option.
termios RawModeOf(termios tio, uint16_t options);

// Line-status error bits, as a UART's line status register holds them.
constexpr uint8_t kLineOverrun = 0x02;
constexpr uint8_t kLineParity = 0x04;
constexpr uint8_t kLineFraming = 0x08;
constexpr uint8_t kLineBreak = 0x10;
// The error counts the kernel keeps for a serial port (TIOCGICOUNT).
struct LineErrorCounts {
    int overrun = 0, parity = 0, frame = 0, brk = 0;
};
// The line-status bits for the errors counted between two readings.
uint8_t LineStatusOf(const LineErrorCounts& before, const LineErrorCounts& after);
// The read error a line status holds, tested in the order overrun, parity, framing (2901,
// 2902, 2903; 0 for none); the bits are cleared.
uint16_t TakeLineError(uint8_t& lineStatus);
// The kernel's error counts of the line on fd; false where it keeps none (a pty).
bool ReadErrorCounts(int fd, LineErrorCounts& counts);

}  // namespace ballotix
