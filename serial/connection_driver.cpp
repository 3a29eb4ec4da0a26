#include "serial/connection_driver.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/process_signals.h"
#include "base/same_file.h"
#include "serial/port_operations.h"
#include "serial/port_slots.h"
#include "serial/terminal_settings.h"

namespace ballotix {

namespace {

constexpr size_t kReadChunk = 4096;
// At close the last lines (the goodbye) get this long to reach a slow caller.
constexpr int kCloseDrainMs = 2000;
constexpr int kMaxFlushReads = 64;
constexpr uint16_t kNotSupported = kPortErrorReported + kPortNotSupported;
// Bytes that may wait for the line beyond the door's own ring. A layer's answers to a caller
// who sends requests and never reads are dropped past it, so memory stays bounded.
constexpr size_t kMaxAnswerBacklog = 16384;

}  // namespace

// One side of the line: a descriptor and what the driver changed about it, to put back.
struct LineEnd {
    int fd = -1;
    bool socket = false;
    bool tty = false;
    bool rawSet = false;
    termios saved{};
    int savedFlags = -1;  // file status flags before O_NONBLOCK was added; -1: unchanged
};

struct ConnectionState {
    ConnectionLine line;
    SerialPorts* ports = nullptr;
    int openIndex = -1;  // the port index open on the line, -1 when closed
    int slot = 0;
    bool hungUp = false;
    // A put timed out: the line took nothing for the whole wait. Until it takes bytes again
    // the door's output is dropped at once instead of every byte waiting out its time.
    bool stalled = false;
    size_t droppedSinceTry = 0;  // while stalled the line is tried again once per ring's worth
    LineEnd in, out;
    bool sameEnd = false;  // input and output are one file: its settings are changed once
    uint16_t options = 0x77;
    bool dtr = true, rts = true;

    std::string rx;  // bytes for the door, from rxPos on
    size_t rxPos = 0;
    std::string tx;  // the door's bytes not yet passed to the line
    size_t txCapacity = 2048;
    std::string wire;  // bytes for the line, from wirePos on
    size_t wirePos = 0;
    ConnectionStats stats;

    ConnectionState() = default;
    ConnectionState(const ConnectionState&) = delete;
    ConnectionState& operator=(const ConnectionState&) = delete;
    ~ConnectionState();
};

namespace {

// The caller's terminal on the process's restore list: a signal handler cannot reach the
// driver's state, so the saved settings are copied here while the terminal is raw.
TerminalRestore gLineRestore;

// Raw mode on a terminal, keeping its speed; non-blocking reads and writes on what is no
// socket (a socket is asked per call, so the BBS's own descriptor is left as it was).
enum class TerminalSettings { kChange, kLeave };

void Prepare(LineEnd& end, TerminalSettings settings) {
    struct stat st {};
    end.socket = fstat(end.fd, &st) == 0 && S_ISSOCK(st.st_mode);
    end.tty = isatty(end.fd) != 0;
    if (settings == TerminalSettings::kChange && end.tty && tcgetattr(end.fd, &end.saved) == 0) {
        termios raw = end.saved;
        cfmakeraw(&raw);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        SetTerminalSettings(end.fd, raw);
        end.rawSet = true;
        ArmTerminalRestore(gLineRestore, end.fd, end.saved);
        RegisterTerminalRestore(gLineRestore);
    }
    if (!end.socket) {
        const int flags = fcntl(end.fd, F_GETFL);
        if (flags >= 0 && (flags & O_NONBLOCK) == 0 &&
            fcntl(end.fd, F_SETFL, flags | O_NONBLOCK) == 0) {
            end.savedFlags = flags;
        }
    }
}

void Restore(LineEnd& end) {
    if (end.rawSet) {
        DisarmTerminalRestore(gLineRestore, end.fd);
        SetTerminalSettings(end.fd, end.saved);
        end.rawSet = false;
    }
    if (end.savedFlags >= 0) {
        fcntl(end.fd, F_SETFL, end.savedFlags);
        end.savedFlags = -1;
    }
}

void LineDropped(ConnectionState& s) {
    s.hungUp = true;
    s.tx.clear();
    s.wire.clear();
    s.wirePos = 0;
}

// Writes what the line takes now, never waiting. New door bytes join the line's bytes only
// once those are all out, so a slow reader holds the door's ring full instead of the buffer
// growing without end.
void WriteOut(ConnectionState& s) {
    if (s.openIndex < 0 || s.hungUp) return;
    if (s.wirePos >= s.wire.size() && !s.tx.empty()) {
        s.wire.clear();
        s.wirePos = 0;
        if (s.line.filter && s.line.filter->filterOutput) {
            s.line.filter->filterOutput(s.tx, s.wire);
        } else {
            s.wire.swap(s.tx);
        }
        s.tx.clear();
    }
    while (s.wirePos < s.wire.size()) {
        const char* data = s.wire.data() + s.wirePos;
        const size_t size = s.wire.size() - s.wirePos;
        const ssize_t n = s.out.socket ? send(s.out.fd, data, size, MSG_DONTWAIT | MSG_NOSIGNAL)
                                       : write(s.out.fd, data, size);
        if (n > 0) {
            ++s.stats.writeCalls;
            s.stats.bytesWritten += static_cast<uint64_t>(n);
            const auto written = static_cast<uint64_t>(n);
            if (s.stats.smallestWrite == 0 || written < s.stats.smallestWrite) {
                s.stats.smallestWrite = written;
            }
            s.wirePos += static_cast<size_t>(n);
            s.stalled = false;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        // A broken pipe, a reset or a hung-up terminal: the caller is gone.
        LineDropped(s);
        return;
    }
    s.wire.clear();
    s.wirePos = 0;
}

// Takes what the line has sent, never waiting. The end of the input or an error is the
// caller hanging up.
void ReadIn(ConnectionState& s) {
    if (s.openIndex < 0 || s.hungUp) return;
    if (s.rxPos >= s.rx.size()) {
        s.rx.clear();
        s.rxPos = 0;
    }
    char buffer[kReadChunk];
    for (;;) {
        const ssize_t n = s.in.socket ? recv(s.in.fd, buffer, sizeof buffer, MSG_DONTWAIT)
                                      : read(s.in.fd, buffer, sizeof buffer);
        ++s.stats.readCalls;
        if (n > 0) {
            const std::string_view bytes(buffer, static_cast<size_t>(n));
            if (s.line.filter && s.line.filter->filterInput) {
                std::string answer;
                s.line.filter->filterInput(bytes, s.rx, answer);
                if (!answer.empty()) {
                    // Answers go out ahead of the door's bytes not yet passed on.
                    if (s.wirePos > 0) {  // what went out already makes room
                        s.wire.erase(0, s.wirePos);
                        s.wirePos = 0;
                    }
                    if (s.wire.size() + answer.size() <= kMaxAnswerBacklog) s.wire.append(answer);
                    s.stats.mostWaiting = std::max<uint64_t>(s.stats.mostWaiting, s.wire.size());
                    WriteOut(s);
                }
            } else {
                s.rx.append(bytes);
            }
            return;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        LineDropped(s);
        return;
    }
}

// A line that is already gone when the port opens: the caller hung up before the door ran.
void CheckLineAtOpen(ConnectionState& s) {
    pollfd fds[2] = {{s.in.fd, POLLIN, 0}, {s.out.fd, POLLOUT, 0}};
    if (poll(fds, 2, 0) < 0) return;
    const short gone = POLLERR | POLLHUP | POLLNVAL;
    if ((fds[0].revents & gone) != 0 && (fds[0].revents & POLLIN) == 0) LineDropped(s);
    if ((fds[1].revents & (POLLERR | POLLNVAL)) != 0) LineDropped(s);
}

// The last output gets a short while to reach the caller; a line that takes nothing more
// within it is left. The time is the ports' clock's, so a test on a fake one never waits.
void DrainAtClose(ConnectionState& s) {
    Clock& clock = PortClock(*s.ports);
    const int64_t end = clock.MonotonicMs() + kCloseDrainMs;
    for (;;) {
        WriteOut(s);
        if (s.hungUp || (s.tx.empty() && s.wirePos >= s.wire.size())) return;
        const int64_t left = end - clock.MonotonicMs();
        if (left <= 0) return;
        constexpr int64_t kSlice = 100;
        if (!WaitForLineAtClose(*s.ports, s.openIndex, s.out.fd,
                                static_cast<int>(std::min(left, kSlice)))) {
            LineDropped(s);
            return;
        }
    }
}

void ClosePort(ConnectionState& s) {
    if (s.openIndex < 0) return;
    DrainAtClose(s);
    // With the drop-lines option the connection is ended, as a modem hangs up when DTR drops.
    if ((s.options & kPortDropLinesOnClose) != 0 && s.out.socket) shutdown(s.out.fd, SHUT_RDWR);
    // The output side first: when both share one open file, the input side's saved flags
    // are the ones from before the door changed anything.
    Restore(s.out);
    Restore(s.in);
    ReleaseOpenPortSlot(*s.ports, s.slot);
    s.slot = 0;
    s.openIndex = -1;
}

bool OpenPort(ConnectionState& s, int port, int rxSize, int txSize) {
    SerialPorts& ports = *s.ports;
    ports.lastError = kPortOk;
    if (!PortOpenArgumentsValid(ports, port, rxSize, txSize)) return false;
    if (s.openIndex >= 0) {
        ports.lastError = kPortNoSlot;  // the one line is taken
        return false;
    }
    // Both descriptors must be there: a door started without its connection has no line.
    if (fcntl(s.line.inputFd, F_GETFL) < 0 || fcntl(s.line.outputFd, F_GETFL) < 0) {
        ports.lastError = kPortNoUart;
        return false;
    }
    const int slot = TakeOpenPortSlot(ports);
    if (slot == 0) {
        ports.lastError = kPortNoSlot;
        return false;
    }
    s.slot = slot;
    s.openIndex = port;
    s.hungUp = false;
    s.stalled = false;
    s.options = 0x77;
    s.dtr = s.rts = true;
    s.rx.clear();
    s.rxPos = 0;
    s.tx.clear();
    s.tx.reserve(static_cast<size_t>(txSize));
    s.txCapacity = static_cast<size_t>(txSize);
    s.wire.clear();
    s.wirePos = 0;
    s.in = LineEnd{s.line.inputFd};
    s.out = LineEnd{s.line.outputFd};
    s.sameEnd = SameOpenFile(s.in.fd, s.out.fd);
    Prepare(s.in, TerminalSettings::kChange);
    // One terminal behind both: its settings are changed (and put back) once.
    Prepare(s.out, s.sameEnd ? TerminalSettings::kLeave : TerminalSettings::kChange);
    CheckLineAtOpen(s);
    if (s.line.filter && s.line.filter->start && !s.hungUp) {
        s.line.filter->start(s.wire);
        WriteOut(s);
    }
    return true;
}

// The caller's window width: what the layer learnt (a telnet client's window size), else
// the size of the terminal the connection is.
int WindowColumns(const ConnectionState& s) {
    if (s.line.filter && s.line.filter->windowColumns) {
        if (const int columns = s.line.filter->windowColumns(); columns > 0) return columns;
    }
    winsize size{};
    if (s.in.tty && ioctl(s.in.fd, TIOCGWINSZ, &size) == 0) return size.ws_col;
    return 0;
}

bool IsOpen(const ConnectionState& s, int port) {
    return s.openIndex >= 0 && s.openIndex == port;
}

}  // namespace

ConnectionState::~ConnectionState() {
    // A table dropped with the port still open still puts the caller's terminal back.
    if (openIndex >= 0) {
        Restore(out);
        Restore(in);
    }
}

ConnectionStats ConnectionStatsOf(const ConnectionState& state) {
    return state.stats;
}

std::shared_ptr<ConnectionState> InstallConnectionDriver(SerialPorts& ports, ConnectionLine line) {
    auto state = std::make_shared<ConnectionState>();
    state->line = std::move(line);
    state->ports = &ports;
    ConnectionState* s = state.get();
    auto report = [s](uint16_t code) { RecordPortError(*s->ports, code); };

    PortDriver& d = ports.driver;
    // Every entry holds the state, so it lives as long as the table uses it.
    d.PortOpen = [state](int port, int rxSize, int txSize) {
        return OpenPort(*state, port, rxSize, txSize);
    };
    d.PortClose = [s](int port) {
        if (IsOpen(*s, port)) ClosePort(*s);
    };
    d.PortSetModemLines = [s](int port, bool dtr, bool rts) {
        if (!IsOpen(*s, port)) return;
        // DTR dropped is the line hung up: a socket is shut down, any line counts as gone.
        if (s->dtr && !dtr && !s->hungUp) {
            WriteOut(*s);
            if (s->out.socket) shutdown(s->out.fd, SHUT_RDWR);
            LineDropped(*s);
        }
        s->dtr = dtr;
        s->rts = rts;
    };
    d.portGetModemLines = [s](int port, bool& dtr, bool& rts) {
        if (!IsOpen(*s, port)) return false;
        dtr = s->dtr;
        rts = s->rts;
        return true;
    };
    d.PortGetChar = [s, report](int port) -> uint8_t {
        if (!IsOpen(*s, port) || s->rxPos >= s->rx.size()) {
            report(kPortErrorReported + kPortBufferEmpty);
            s->ports->lastError = kPortBufferEmpty;
            return 255;
        }
        return static_cast<uint8_t>(s->rx[s->rxPos++]);
    };
    d.PortPutChar = [s, report](int port, uint8_t byte) {
        if (!IsOpen(*s, port) || s->hungUp) return;  // nobody is there to read it
        if (s->tx.size() >= s->txCapacity && s->stalled) {
            ++s->droppedSinceTry;
            return;
        }
        if (s->tx.size() >= s->txCapacity) {
            report(kPortErrorReported + kPortBufferFull);
            return;
        }
        s->tx.push_back(static_cast<char>(byte));
        if (s->tx.size() >= s->txCapacity) WriteOut(*s);
    };
    d.PortCharReady = [s](int port) {
        if (!IsOpen(*s, port)) return false;
        if (s->rxPos >= s->rx.size()) ReadIn(*s);
        return s->rxPos < s->rx.size();
    };
    d.PortTransmitReady = [s](int port) {
        // A line that is gone takes everything (and drops it), so no put ever waits on it.
        if (!IsOpen(*s, port) || s->hungUp) return true;
        if (s->tx.size() < s->txCapacity) return true;
        if (s->stalled && s->droppedSinceTry < s->txCapacity) return true;
        s->droppedSinceTry = 0;
        WriteOut(*s);
        return s->hungUp || s->stalled || s->tx.size() < s->txCapacity;
    };
    d.PortCarrier = [s](int port) { return IsOpen(*s, port) && !s->hungUp; };
    d.PortFlushInput = [s](int port) {
        if (!IsOpen(*s, port)) return;
        // What the line holds now is dropped too: the system's buffers are this driver's ring.
        for (int i = 0; i < kMaxFlushReads && !s->hungUp; ++i) {
            s->rx.clear();
            s->rxPos = 0;
            const uint64_t before = s->stats.readCalls;
            ReadIn(*s);
            if (s->rx.empty() || s->stats.readCalls == before) break;
        }
        s->rx.clear();
        s->rxPos = 0;
    };
    d.portFlushOutput = [s](int port) {
        if (IsOpen(*s, port)) WriteOut(*s);
    };
    d.portPollFd = [s](int port) { return IsOpen(*s, port) && !s->hungUp ? s->in.fd : -1; };
    d.portOutputWaitFd = [s](int port) {
        const bool waiting = !s->tx.empty() || s->wirePos < s->wire.size();
        return IsOpen(*s, port) && !s->hungUp && waiting ? s->out.fd : -1;
    };
    d.PortClearOptions = [s](int port, uint16_t mask) {
        if (IsOpen(*s, port)) s->options = static_cast<uint16_t>(s->options & ~(mask & ~0x1000));
    };
    // The connection has flow control of its own.
    d.PortEnableSwFlow = [](int, int, int) {};
    d.PortEnableHwFlow = [](int, int, int, int) {};
    d.PortSaveState = [report](int, PortSavedState&) { report(kNotSupported); };
    d.PortRestoreState = [report](int, const PortSavedState&) { report(kNotSupported); };
    d.PortActivate = [report](int, bool) { report(kNotSupported); };
    d.PortDeactivate = [report](int, bool) { report(kNotSupported); };
    d.PortError = [s, report](int port, uint16_t code) {
        if (IsOpen(*s, port) && code == kPortErrorReported + kPortTimeout) s->stalled = true;
        report(code);
    };
    d.PortSetResources = [](int, uint16_t, uint8_t, uint8_t) {};
    d.portWindowColumns = [s](int port) { return IsOpen(*s, port) ? WindowColumns(*s) : 0; };
    return state;
}

}  // namespace ballotix
