#include "term/terminal.h"

#include <poll.h>

#include <algorithm>

namespace ballotix {

void InitTerminal(Terminal& t, Clock& clock) {
    InitAnsiEmulator(t.ansi, t.screen, t.localKeys, t.bellCount);
    InstallStubDriver(t.ports);
    t.channelOpen.fill(false);
    t.clock = &clock;
    t.ports.clock = &clock;
    t.waitForInput = [&t](int maxMs) { PollForInput(t, maxMs); };
}

void FlushOutput(Terminal& t) {
    if (LocalConsoleActive(t.console)) RenderScreen(t.console, t.screen, t.bellCount);
    for (int channel = 1; channel <= kMaxChannels; ++channel) {
        if (t.channelOpen[channel]) t.ports.driver.PortFlushOutput(channel - 1);
    }
}

void Delay(Terminal& t, int ms) {
    FlushOutput(t);
    t.clock->SleepMs(ms);
}

void PollForInput(Terminal& t, int maxMs) {
    FlushOutput(t);
    std::array<pollfd, 2 * kMaxChannels + 1> fds{};
    nfds_t count = 0;
    int64_t timeout = std::max(maxMs, 0);
    auto watch = [&](int fd, short events) {
        for (nfds_t i = 0; i < count; ++i) {
            if (fds[i].fd == fd) {
                fds[i].events = static_cast<short>(fds[i].events | events);
                return;
            }
        }
        fds[count++] = pollfd{fd, events, 0};
    };
    if (LocalConsoleActive(t.console)) watch(t.console.fd, POLLIN);
    for (int channel = 1; channel <= kMaxChannels; ++channel) {
        if (!t.channelOpen[channel]) continue;
        PortDriver& d = t.ports.driver;
        // A line that has just gone must be seen by the watchdog now, not after a sleep.
        if (!t.LocalMode && !d.PortCarrier(channel - 1)) timeout = 0;
        if (const int fd = d.PortPollFd(channel - 1); fd >= 0) watch(fd, POLLIN);
        // Output a slow caller has not taken yet: wake as soon as the line takes more.
        if (const int fd = d.PortOutputWaitFd(channel - 1); fd >= 0) watch(fd, POLLOUT);
    }
    if (t.msUntilDeadline) timeout = std::min(timeout, std::max<int64_t>(t.msUntilDeadline(), 0));
    // A lone ESC becomes the Esc key only once the decoder has waited for what might follow.
    if (DecoderHasPending(t.console.decoder)) timeout = std::min<int64_t>(timeout, kLoneEscMs);
    // Bytes held as a possible cursor report become keys when the rest does not come.
    if (const int64_t ms = CallerLineMsUntilRelease(t); ms >= 0) timeout = std::min(timeout, ms);
    // With nothing to watch this is a plain sleep; a signal ends it early, which is wanted:
    // the watchdog then sees the flag at once.
    poll(fds.data(), count, static_cast<int>(timeout));
    PumpLocalKeys(t.console, t.localKeys, t.clock->MonotonicMs());
}

}  // namespace ballotix
