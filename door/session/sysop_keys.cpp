#include "door/session/sysop_keys.h"

#include "base/halt.h"
#include "base/text_helpers.h"
#include "door/session/access.h"
#include "door/session/door_context.h"
#include "door/session/dos_shell.h"
#include "door/session/local_screen.h"
#include "door/session/log.h"
#include "door/session/sysop_chat.h"
#include "term/caller_io.h"
#include "term/channel.h"
#include "term/local_console.h"
#include "term/output.h"

namespace ballotix {

namespace {

constexpr size_t kMaxStatusText = 45;
constexpr uint8_t kWhite = 15;
constexpr uint8_t kLightRed = 12;

void ToggleSnoop(DoorContext& ctx) {
    Terminal& t = ctx.term;
    LocalWriteLine(t, "");
    LocalTextColor(t, kWhite);
    LocalWriteLine(t, t.LocalDisplay ? "Snoop mode OFF. Screen Display Suppressed."
                                     : "Snoop mode ON. Screen Display Re-activated.");
    t.LocalDisplay = !t.LocalDisplay;
}

// The shell runs on the machine the BBS runs on: in a session a BBS started, only when the
// SysOp turned it on. The test modes are the SysOp's own sessions.
bool ShellAllowed(const DoorContext& ctx) {
    return ctx.options.testMode || ctx.settings.shell == ShellSetting::kOn;
}

// Told on the local screen only: the caller does not learn of the SysOp's keys.
void TellShellOff(DoorContext& ctx) {
    Terminal& t = ctx.term;
    LocalWriteLine(t, "");
    LocalTextColor(t, kWhite);
    LocalWriteLine(t, "DOS shell is off: shell = yes in [door] of BALLOTIX.INI turns it on.");
}

void Disconnect(DoorContext& ctx) {
    Terminal& t = ctx.term;
    WriteLog(ctx, "SysOp disconnected user at " + TimeText(t.clock->Now()));
    WriteLog(ctx, LogRule());
    if (!t.LocalMode) {
        // The line drops; the watchdog ends the session at the next key wait.
        HangUp(t, t.CurrentChannel);
        return;
    }
    LocalWriteLine(t, "");
    LocalTextColor(t, kLightRed);
    LocalWriteLine(t, "Local user disconnected (program terminated)...");
    Halt(0);
}

}  // namespace

void BuildStatusInfo(DoorContext& ctx, int32_t speed) {
    StatusInfo& status = ctx.status;
    status.name = CutText(ctx.caller.name, kMaxStatusText);
    status.levelText = CutText(LevelText(ctx.config, ctx.caller.accessLevel), kMaxStatusText);
    status.speed = ctx.term.LocalMode ? 0 : speed;
    // A drop file that gives no speed (CALLINFO.BBS code 9, CHAIN.TXT "KB"): the line's own,
    // where the driver knows it.
    if (const auto& lineSpeed = ctx.term.ports.driver.portLineSpeed;
        !ctx.term.LocalMode && status.speed == 0 && lineSpeed &&
        IsChannelOpen(ctx.term, ctx.term.CurrentChannel)) {
        status.speed = static_cast<int32_t>(lineSpeed(ctx.term.CurrentChannel - 1));
    }
    status.channel = static_cast<uint16_t>(ctx.term.CurrentChannel);
    status.inChat = false;
}

void StatusKeyCheck(DoorContext& ctx) {
    Terminal& t = ctx.term;
    UpdateStatusClock(t.screen, *t.clock);
    // Keys reach the queue only when someone reads the terminal: during output that is here.
    PumpLocalKeys(t.console, t.localKeys, t.clock->MonotonicMs());
    // Every key that waits, not only the first: none of them may become the next answer.
    while (LocalKeyWaiting(t.localKeys)) {
        if (ReadLocalKey(t.localKeys) == 0) SysOpKeyHandler(ctx, ReadLocalKey(t.localKeys));
    }
}

void SysOpKeyHandler(DoorContext& ctx, uint8_t scanCode) {
    switch (scanCode) {
        case kScanAltS:
            ToggleSnoop(ctx);
            break;
        case kScanAltH:
            ShowAltKeyHelp(ctx.term.screen, *ctx.term.clock);
            break;
        case kScanAltJ:
            if (ShellAllowed(ctx)) {
                DosShell(ctx.term, ctx.status);
            } else {
                TellShellOff(ctx);
            }
            break;
        case kScanAltX:
            Disconnect(ctx);
            break;
        case kScanAltC:
            if (!ctx.status.inChat) SysOpChat(CallerIoOf(ctx.term), ctx.status);
            break;
        case kScanEnd:
            DrawStatusLine(ctx.term, ctx.status);
            break;
        default:
            break;
    }
}

}  // namespace ballotix
