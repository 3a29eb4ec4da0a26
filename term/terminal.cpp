#include "term/terminal.h"

#include <poll.h>

#include <algorithm>

namespace ballotix {

void InitTerminal(Terminal& t, Clock& clock) {
    InitAnsiEmulator(t.ansi, t.screen, t.localKeys, t.bellCount);
    InstallStubDriver(t.ports);
    t.channelOpen.fill(false);
    t.clock = &clock;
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
    std::array<pollfd, kMaxChannels + 1> fds{};
    nfds_t count = 0;
    if (LocalConsoleActive(t.console)) fds[count++] = pollfd{t.console.fd, POLLIN, 0};
    for (int channel = 1; channel <= kMaxChannels; ++channel) {
        if (!t.channelOpen[channel]) continue;
        const int fd = t.ports.driver.PortPollFd(channel - 1);
        if (fd >= 0) fds[count++] = pollfd{fd, POLLIN, 0};
    }
    int timeout = std::max(maxMs, 0);
    // A lone ESC becomes the Esc key only once the decoder has waited for what might follow.
    if (DecoderHasPending(t.console.decoder)) timeout = std::min(timeout, kLoneEscMs);
    // With nothing to watch this is a plain sleep; a signal ends it early, which is wanted:
    // the watchdog then sees the flag at once.
    poll(fds.data(), count, timeout);
    PumpLocalKeys(t.console, t.localKeys, t.clock->MonotonicMs());
}

}  // namespace ballotix
