#include "door/session/watchdog.h"

#include <algorithm>
#include <string_view>

#include "base/halt.h"
#include "base/process_signals.h"
#include "base/text_helpers.h"
#include "door/session/door_context.h"
#include "door/session/local_screen.h"
#include "door/session/log.h"
#include "door/session/quit_door.h"
#include "term/caller_io.h"
#include "term/colors.h"
#include "term/local_console.h"
#include "term/output.h"

namespace ballotix {

namespace {

constexpr int kSessionSlot = 1;
constexpr int kIdleSlot = 10;
constexpr int16_t kIdleMinutes = 5;
constexpr int16_t kLastMinutes = 2;
constexpr int kHangupPutTicks = 18;  // a second per byte at most on a line that is gone

// Straight to the port: the carrier is gone, so ordinary output would drop these bytes, yet
// a modem that still listens must hear the hang-up commands.
void SendToPortUnchecked(Terminal& t, int16_t channel, std::string_view text) {
    if (!IsChannelOpen(t, channel)) return;
    for (const char c : text) {
        PortPutCharTimeout(t.ports, channel - 1, static_cast<uint8_t>(c), kHangupPutTicks);
    }
    t.ports.driver.portFlushOutput(channel - 1);
}

[[noreturn]] void CarrierLost(DoorContext& ctx, int16_t channel) {
    Terminal& t = ctx.term;
    SetColor(CallerIo{t, channel}, "lred");
    LocalWriteLine(t, "\x07Lost carrier, exiting Ballotix...");
    LocalWriteLine(t, "");
    LocalWriteLine(t, "Taking modem off-hook...");
    t.LocalDisplay = false;
    SendToPortUnchecked(t, channel, "\r\n\r\nATH1\r\nATH1\r\n");
    WriteLog(ctx, "Ballotix: Carrier Lost at " + TimeText(*ctx.term.clock));
    Halt(0);
}

constexpr int64_t kMinuteMs = 60000;

}  // namespace

int64_t WatchdogMsUntilDue(Terminal& t, const CallerInfo& caller) {
    const int64_t now = t.clock->MonotonicMs();
    // The session ends once the whole minutes passed leave two or fewer.
    const int64_t lastMinutes = static_cast<int64_t>(caller.timeLimit) - kLastMinutes;
    const int64_t timeUp = t.stopwatch.startMs[kSessionSlot] + lastMinutes * kMinuteMs;
    const int64_t idleUp = t.stopwatch.startMs[kIdleSlot] + kIdleMinutes * kMinuteMs;
    int64_t due = std::min(timeUp - now, idleUp - now);
    // The status clock shows hours and minutes: only a console that shows it needs a wake-up
    // when the minute of the time of day turns.
    if (LocalConsoleActive(t.console)) {
        const LocalDateTime wall = t.clock->Now();
        const int64_t nextMinute = (60 - wall.second) * 1000 - wall.hundredths * 10;
        due = std::min(due, nextMinute);
    }
    return std::max<int64_t>(0, due);
}

void SessionWatchdog(DoorContext& ctx, int16_t channel) {
    Terminal& t = ctx.term;

    // SIGTERM (the BBS or the system shutting down) ends the door the orderly way, with the
    // session framed in the log like every other end.
    if (TerminationRequested()) {
        WriteLog(ctx, "Ballotix: Terminated at " + TimeText(*ctx.term.clock));
        WriteLog(ctx, LogRule());
        Halt(0);
    }
    // A local session whose terminal went away (the SysOp's window closed) has nobody left
    // to wait for.
    if (t.LocalMode && (HangupSignalled() || LocalConsoleLost(t.console))) {
        WriteLog(ctx, "Ballotix: Local terminal closed at " + TimeText(*ctx.term.clock));
        WriteLog(ctx, LogRule());
        Halt(0);
    }

    int16_t minutesLeft = 0;
    int16_t elapsed = 0;
    ReadStopwatch(t.stopwatch, *t.clock, kSessionSlot, ctx.caller.timeLimit, minutesLeft, elapsed,
                  StopwatchRead::kWithRemaining);
    ctx.minutesLeft = minutesLeft;
    if (minutesLeft <= kLastMinutes) {
        const CallerIo io{t, channel};
        SetColor(io, "lred");
        SendLine(io, "\x07\x07 ** Your time limit has expired **");
        WriteLog(ctx, "User Time Limit Expired at " + TimeText(*ctx.term.clock));
        QuitDoor(ctx, QuitConfirm::kWithout);
    }

    int16_t unused = 0;
    int16_t idle = 0;
    ReadStopwatch(t.stopwatch, *t.clock, kIdleSlot, 0, unused, idle, StopwatchRead::kElapsedOnly);
    if (idle >= kIdleMinutes) {
        const CallerIo io{t, channel};
        SetColor(io, "lred");
        SendLine(io, "\x07\x07No Response in 5 Minutes...");
        WriteLog(ctx, "User Input Time Out at " + TimeText(*ctx.term.clock));
        QuitDoor(ctx, QuitConfirm::kWithout);
    }

    // A hang-up signal is the line dropping, as a lost carrier is.
    if (!t.LocalMode && (HangupSignalled() || !CarrierPresent(t, channel))) {
        CarrierLost(ctx, channel);
    }
}

}  // namespace ballotix
