#pragma once
// The state of the terminal layer of one program run: the channel flags, the hooks the door
// fills, the local screen and keyboard, the port table and the clock. One per session; the
// door's context holds it. Not copyable or movable: hooks keep references into it.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "base/clock.h"
#include "base/stopwatch.h"
#include "serial/port_driver.h"
#include "serial/port_operations.h"
#include "term/ansi_emulator.h"
#include "term/caller_line.h"
#include "term/local_console.h"
#include "term/local_keys.h"
#include "term/screen_model.h"

namespace ballotix {

constexpr int kMaxChannels = 20;
// A waitForInput without a cap of its own: it ends on input, a hang-up, a signal or the
// door's next deadline (hooks.msUntilDeadline), never sooner.
constexpr int kWaitUntilDue = -1;

// The driver behind the port table: a serial device, or a connection the BBS hands over (on
// standard input and output with "/IM", a socket with "/DOOR32").
enum class PortDriverKind { kSerialDevice, kConnection };

// Channels 1 to kMaxChannels exist; channel c is port index c - 1.
inline bool IsValidChannel(int16_t channel) {
    return channel >= 1 && channel <= kMaxChannels;
}

// What the door hangs into the terminal layer; empty hooks do nothing.
struct DoorHooks {
    std::function<void(int16_t channel)> KeyWaitHook;  // the session watchdog, on every key wait
    std::function<void(uint8_t scanCode)> sysOpKeyHandler;
    std::function<void()> statusKeyCheck;     // after every SendLine
    std::function<void()> updateStatusClock;  // after PromptKey took a key
    // Milliseconds until the door next has something to do while nobody types (a limit runs
    // out, the status clock turns a minute); the default wait sleeps no longer. Empty: none.
    std::function<int64_t()> msUntilDeadline;
};

struct Terminal {
    Terminal() = default;
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Channel flags shared with the door.
    bool LocalMode = false;
    bool LocalDisplay = true;
    bool AnsiEnabled = true;
    int16_t CurrentChannel = 1;

    DoorHooks hooks;
    // Waits until input may be there or maxMs passed (kWaitUntilDue: no limit but the
    // deadlines). The default polls the local console and the open ports; the test harness
    // advances its fake clock instead.
    std::function<void(int maxMs)> waitForInput;
    // Installs the port driver for InstallPortDriver; empty: the driver start-up chose.
    // Tests keep their own.
    std::function<void(PortDriverKind kind)> portDriverSelector;
    // Where the door's texts for the SysOp go too while there is no local console (standard
    // error under a BBS); -1: nowhere.
    int diagnosticFd = -1;

    // Local screen and keyboard.
    ScreenModel screen;
    AnsiEmulator ansi;
    int bellCount = 0;
    LocalKeyQueue localKeys;
    LocalConsole console;  // fd -1: headless

    // Ports: channel c uses port index c - 1; entry true while that port is open.
    SerialPorts ports;
    std::array<bool, kMaxChannels + 1> channelOpen{};
    // The caller's terminal behind the open channel: encoding, window, keys.
    CallerLine callerLine;
    // The connection driver is behind the port table (the connection on standard input and
    // output, or a socket the BBS handed over), not a serial device: no device path can then
    // be the local console's terminal.
    bool usingConnectionDriver = false;

    Clock* clock = nullptr;
    Stopwatch stopwatch;
};

// Sets up the emulator hooks, an empty port table with the stub driver, the clock and the
// default waitForInput. Does not open the local console.
void InitTerminal(Terminal& t, Clock& clock);

// Draws the screen model on the local console and pushes pending port output. Called before
// every key wait, every delay and at program end; never per byte.
void FlushOutput(Terminal& t);
// A pause: FlushOutput, then the clock's sleep.
void Delay(Terminal& t, int ms);
// The default waitForInput: poll() on the local console and the open ports' descriptors for
// at most maxMs (kWaitUntilDue: until the next deadline, a second at most for a line whose
// carrier no descriptor signals), then pumps local keys.
void PollForInput(Terminal& t, int maxMs);

}  // namespace ballotix
