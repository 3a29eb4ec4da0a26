#pragma once
// The port driver table: one set of port operations with the driver behind it chosen at
// start-up. Ports are addressed by port index (0-based COM number). Every entry starts as a
// stub that only records error 8905 (no driver installed).
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "base/clock.h"

namespace ballotix {

constexpr int kMaxPorts = 20;
// Ports open at the same time, over every driver.
constexpr int kMaxOpenPorts = 32;

// Last-error codes of the driver. Errors found while opening (8, 2900, 8901, 8906) only go
// into the last-error word; every other error goes through PortError with kPortErrorReported
// added (12923 for a time-out).
enum PortErrorCode : uint16_t {
    kPortOk = 0,
    kPortNoMemory = 8,
    kPortNoSlot = 2900,
    kPortOverrun = 2901,
    kPortParityError = 2902,
    kPortFramingError = 2903,
    kPortBufferFull = 2921,
    kPortBufferEmpty = 2922,
    kPortTimeout = 2923,
    kPortAborted = 2926,
    kPortBadArgument = 8901,
    kPortBadBaud = 8903,
    kPortNoFlowOption = 8904,
    kPortNoDriver = 8905,
    kPortNoUart = 8906,
    kPortBadParity = 8907,
    kPortNotSupported = 8911,
    kPortServiceFailed = 9980,
};
constexpr uint16_t kPortErrorReported = 10000;

// Option bits of a port.
constexpr uint16_t kPortRestoreOnClose = 0x10;
constexpr uint16_t kPortDropLinesOnClose = 0x20;

struct PortSavedState {
    uint32_t words[8] = {};
    std::string deviceState;  // what a driver keeps of its device beyond the words
};

// The system's operations keep their names (PortOpen, PortClose, ...); the entries the Linux
// drivers add (portPollFd, portFlushOutput, ...) are named as our own fields are.
struct PortDriver {
    std::function<bool(int port, int rxSize, int txSize)> PortOpen;
    std::function<void(int port)> PortClose;
    std::function<void(int port, bool dtr, bool rts)> PortSetModemLines;
    std::function<bool(int port, bool& dtr, bool& rts)> portGetModemLines;
    std::function<uint8_t(int port)> PortGetChar;
    std::function<void(int port, uint8_t byte)> PortPutChar;  // into the transmit ring
    std::function<bool(int port)> PortCharReady;
    std::function<bool(int port)> PortTransmitReady;  // room in the transmit ring
    std::function<bool(int port)> PortCarrier;
    std::function<void(int port)> PortFlushInput;
    // Moves what waits in the transmit ring to the line; called before every wait and at close.
    std::function<void(int port)> portFlushOutput;
    // Descriptor to poll() for input while waiting, -1 when there is none.
    std::function<int(int port)> portPollFd;
    // Descriptor to poll() for room while output waits to be written, -1 when none waits: a
    // wait then also ends when a slow line can take more.
    std::function<int(int port)> portOutputWaitFd;
    // How often a wait must look at the carrier, in ms, because no descriptor signals its
    // drop (a modem's DCD line); 0, or an empty entry: a hang-up wakes the poll of portPollFd.
    std::function<int(int port)> portCarrierCheckMs;
    std::function<void(int port, uint16_t mask)> PortClearOptions;
    std::function<void(int port, int fullMark, int resumeMark)> PortEnableSwFlow;
    std::function<void(int port, int fullMark, int resumeMark, int lines)> PortEnableHwFlow;
    std::function<void(int port, PortSavedState& state)> PortSaveState;
    std::function<void(int port, const PortSavedState& state)> PortRestoreState;
    std::function<void(int port, bool installVector)> PortActivate;
    std::function<void(int port, bool restoreVector)> PortDeactivate;
    std::function<void(int port, uint16_t code)> PortError;
    std::function<void(int port, uint16_t base, uint8_t irq, uint8_t vector)> PortSetResources;
    // Size of the receive ring the port was opened with; 0 for a driver without one. The
    // flow-control marks are checked against it. An empty entry counts as 0.
    std::function<int(int port)> portReceiveSize;
    // Columns of the caller's window as the line knows them (a telnet client's window size,
    // a pseudo-terminal's size); 0 when unknown. An empty entry counts as 0.
    std::function<int(int port)> portWindowColumns;
    // Bits per second the line runs at, as the driver finds it on the device; 0 when it
    // cannot tell (a socket). An empty entry counts as 0.
    std::function<uint32_t(int port)> portLineSpeed;
};

// What a user of a port may set for it: called with the code after every reported error,
// and asked while a timed put waits whether to give up. Empty ones do nothing.
struct PortProcedures {
    std::function<void(int port, uint16_t code)> errorProcedure;
    std::function<bool(int port)> abortFunction;
};

struct SerialPorts {
    PortDriver driver;
    // Open-port slots 1 to kMaxOpenPorts; entry true while a port holds it.
    bool openPortSlots[kMaxOpenPorts + 1] = {};
    uint16_t lastError = kPortOk;
    // Why the serial-device driver's last PortOpen found no line: errno of opening the device
    // or of taking the settings of the line (ENOTTY: no serial line there); 0 when that open
    // found its line, or failed for another reason. The door names the device with it.
    int openErrno = 0;

    std::array<PortProcedures, kMaxPorts> procedures;
    // A device named for a port instead of its usual /dev/ttyS<n> (BXPORTS.INF "2 /dev/ttyUSB0").
    std::array<std::string, kMaxPorts> devicePath;
    // A serial line the BBS handed over already open (DOOR32.SYS), -1 for none: the driver
    // uses that descriptor instead of opening the device, and leaves it open at close.
    std::array<int, kMaxPorts> handedOverFd = [] {
        std::array<int, kMaxPorts> none{};
        none.fill(-1);
        return none;
    }();
    // Clock of every wait of the ports: tick timers, waits for the line, the drain at close.
    // Required: a port operation that waits finds none only through a fault of the program,
    // which it reports as run-time error 204 (PortClock).
    Clock* clock = nullptr;
    // Sleeps until the port's line may take more output, or maxMs passed. Empty: poll() on
    // the driver's descriptor (the clock's sleep when it has none). Tests on a fake clock
    // install one that advances it.
    std::function<void(int port, int maxMs)> waitForLine;
};

// Every entry a stub that records kPortNoDriver.
void InstallStubDriver(SerialPorts& ports);

}  // namespace ballotix
