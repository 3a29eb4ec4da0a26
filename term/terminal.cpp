#include "term/terminal.h"

#include <poll.h>
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <cstdint>

#include "base/process_signals.h"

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
        if (t.channelOpen[channel]) t.ports.driver.portFlushOutput(channel - 1);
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
    // -1 for poll(): no time limit at all.
    int64_t timeout = maxMs == kWaitUntilDue ? -1 : std::max(maxMs, 0);
    const auto limit = [&timeout](int64_t ms) {
        ms = std::max<int64_t>(ms, 0);
        timeout = timeout < 0 ? ms : std::min(timeout, ms);
    };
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
        // The flush above may have pumped a key into the driver's ring: the descriptor then
        // shows nothing more, and the key must not wait for the next deadline.
        if (d.PortCharReady(channel - 1)) limit(0);
        // A line that has just gone must be seen by the watchdog now, not after a sleep. Asked
        // after the look for a key, which may itself read the hang-up and stop watching the
        // descriptor.
        if (!t.LocalMode && !d.PortCarrier(channel - 1)) limit(0);
        if (d.portCarrierCheckMs) {
            if (const int ms = d.portCarrierCheckMs(channel - 1); ms > 0) limit(ms);
        }
        if (const int fd = d.portPollFd(channel - 1); fd >= 0) watch(fd, POLLIN);
        // Output a slow caller has not taken yet: wake as soon as the line takes more.
        if (const int fd = d.portOutputWaitFd(channel - 1); fd >= 0) watch(fd, POLLOUT);
    }
    if (t.hooks.msUntilDeadline) limit(t.hooks.msUntilDeadline());
    // A lone ESC becomes the Esc key only once the decoder has waited for what might follow.
    if (DecoderHasPending(t.console.decoder)) limit(kLoneEscMs);
    // Bytes held as a possible cursor report become keys when the rest does not come.
    if (const int64_t ms = CallerLineMsUntilRelease(t); ms >= 0) limit(ms);
    // With nothing to watch this is a plain sleep; SIGTERM or SIGHUP ends it early, which is
    // wanted: the watchdog then sees the flag at once. They are held off until the sleep
    // begins (ppoll lets them in atomically), so one that arrives just before it is not left
    // waiting for the next deadline.
    sigset_t ending;
    sigset_t previous;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGHUP);
    sigprocmask(SIG_BLOCK, &ending, &previous);
    if (TerminationRequested() || HangupSignalled()) limit(0);
    timespec sleep{};
    if (timeout >= 0) {
        sleep.tv_sec = static_cast<time_t>(timeout / 1000);
        sleep.tv_nsec = static_cast<long>(timeout % 1000) * 1000000L;
    }
    ppoll(fds.data(), count, timeout >= 0 ? &sleep : nullptr, &previous);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    PumpLocalKeys(t.console, t.localKeys, t.clock->MonotonicMs());
}

}  // namespace ballotix
