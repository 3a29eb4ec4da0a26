#include "door/startup.h"

#include <grp.h>
#include <sys/stat.h>

#include <cerrno>
#include <utility>

#include "base/halt.h"
#include "base/text_file.h"
#include "base/text_helpers.h"
#include "door/command_line.h"
#include "door/info_screen.h"
#include "door/main_menu.h"
#include "door/manage/booth_editor.h"
#include "door/manage/create_booth.h"
#include "door/manage/delete_booth.h"
#include "door/ports_file.h"
#include "door/records/config_file.h"
#include "door/records/door_settings.h"
#include "door/session/access.h"
#include "door/session/config_loading.h"
#include "door/session/door32_drop.h"
#include "door/session/door_context.h"
#include "door/session/drop_file.h"
#include "door/session/fatal_error.h"
#include "door/session/local_screen.h"
#include "door/session/log.h"
#include "door/session/quit_door.h"
#include "door/session/sysop_keys.h"
#include "door/session/watchdog.h"
#include "door/voting/mandatory.h"
#include "serial/serial_device_driver.h"
#include "term/caller_io.h"
#include "term/caller_probe.h"
#include "term/channel.h"
#include "term/colors.h"
#include "term/display_file.h"
#include "term/output.h"
#include "term/prompts.h"

namespace ballotix {

namespace {

constexpr uint8_t kLightRed = 12;
constexpr int kDrawnColumns = 80;  // what every screen is made for

[[noreturn]] void MissingConfiguration(DoorContext& ctx) {
    // No configuration means no known caller: only the SysOp is told, and the default log in
    // the current directory keeps the trace when it can be written.
    const std::string text =
        "Can't find " + ctx.options.configFile + ", aborting Ballotix. Please inform SysOp.";
    ReportFailure(ctx, text, FailureShown::kNotYet);
    LocalFailureLine(ctx.term, "Returning to the BBS...");
    TryWriteLog(ctx, text);
    TryWriteLog(ctx, LogRule());
    Halt(1);
}

// Anyone who may write the data directory may rewrite every vote: said at every start. The
// sticky bit keeps others' files safe, so such a directory is left unnamed.
void WarnOfOpenDataDirectory(DoorContext& ctx) {
    const std::string dir = ctx.config.dataPath.empty() ? "." : OsPath(ctx.config.dataPath);
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    if ((st.st_mode & S_IWOTH) == 0 || (st.st_mode & S_ISVTX) != 0) return;
    const std::string shown =
        ctx.config.dataPath.empty() ? "The current directory" : "Data path " + ctx.config.dataPath;
    const std::string text = "Warning: " + shown + " is writable by every user.";
    WriteLog(ctx, text);
    SystemLogFailure(ctx, text);
}

// The group that may open a device: its own when the group may read and write it, else the
// one Debian gives serial lines.
std::string DeviceGroup(const std::string& device) {
    struct stat st {};
    if (stat(device.c_str(), &st) == 0 && st.st_gid != 0 && (st.st_mode & 060) == 060) {
        if (const group* g = getgrgid(st.st_gid)) return g->gr_name;
    }
    return "dialout";
}

// Why a serial device did not open: the device and the system's reason, with a hint for the
// usual cause. Empty when the driver has no device (the connection on standard input).
std::string PortOpenProblem(const Terminal& t, int16_t channel) {
    const SerialPorts& ports = t.ports;
    if (t.usingConnectionDriver || ports.openErrno == 0 || !IsValidChannel(channel)) return {};
    const auto port = static_cast<size_t>(channel - 1);
    const std::string device = ports.devicePath[port].empty()
                                   ? DefaultDevicePath(static_cast<int>(port))
                                   : ports.devicePath[port];
    std::string line = device + ": " + SystemErrorText(ports.openErrno);
    if (ports.openErrno == EACCES || ports.openErrno == EPERM) {
        line += "; the door's user needs the " + DeviceGroup(device) + " group";
    } else if (ports.openErrno == ENOTTY) {
        line += "; that is no serial line";
    }
    return line;
}

// The caller's encoding: as the switch says, else asked of an ANSI caller's terminal before
// the first screen (a terminal without ANSI cannot answer).
void ChooseLineEncoding(DoorContext& ctx) {
    Terminal& t = ctx.term;
    switch (ctx.options.lineEncoding) {
        case LineEncodingSwitch::kCp437:
            t.callerLine.encoding = LineEncoding::kCp437;
            return;
        case LineEncodingSwitch::kUtf8:
            t.callerLine.encoding = LineEncoding::kUtf8;
            return;
        case LineEncodingSwitch::kAsk:
            if (t.AnsiEnabled) ProbeCallerTerminal(t, t.CurrentChannel);
            return;
    }
}

void OpenCallerPort(DoorContext& ctx) {
    Terminal& t = ctx.term;
    const int16_t channel = t.CurrentChannel;
    const std::string port = IntToStr(channel);
    if (!OpenChannel(t, channel)) {
        LocalTextColor(t, kLightRed);
        ReportFailure(ctx, "\x07Sorry, could not open com port " + port + ". Aborting Ballotix.",
                      FailureShown::kNotYet);
        std::string why;
        if (const std::string problem = Door32LineProblem(ctx);
            ctx.options.door32 && !problem.empty()) {
            why = problem;
        } else if (t.ports.lastError == kPortNoDriver) {
            // Said plainly, so a SysOp who left out "/IM" knows what to change.
            why =
                "This Ballotix has no serial-port driver: start it with /IM for a caller on "
                "standard input and output.";
        } else {
            why = PortOpenProblem(t, channel);
        }
        if (!why.empty()) ReportFailure(ctx, why, FailureShown::kNotYet);
        WriteLog(ctx, "Could not open com port " + port + ", exiting Ballotix!!");
        if (!why.empty()) WriteLog(ctx, why);
        Halt(3);
    }
    ctx.portOpen = true;
    FlushChannelInput(t, channel);
    if (!CarrierPresent(t, channel)) {
        LocalTextColor(t, kLightRed);
        ReportFailure(ctx,
                      "\x07Sorry, no carrier found on com port " + port +
                          ". Use /T for test mode. Aborting Ballotix.",
                      FailureShown::kNotYet);
        WriteLog(ctx, "Carrier lost on com port " + port + ", exiting Ballotix!!");
        Halt(9);
    }
    ChooseLineEncoding(ctx);
}

// Every screen is drawn for 80 columns: in a narrower window each line wraps and the graphs
// fall apart. The caller is told once, and the session goes on.
void WarnOfNarrowWindow(DoorContext& ctx) {
    Terminal& t = ctx.term;
    if (t.LocalMode) return;
    const int columns = CallerWindowColumns(t.callerLine);
    if (columns >= kDrawnColumns) return;
    const CallerIo io = CallerIoOf(t);
    SendLine(io, "");
    SetColor(io, "lwhite");
    SendLine(io, "Your window is " + IntToStr(columns) +
                     " columns wide, narrower than the 80 columns Ballotix draws for.");
    PressAnyKey(io);
}

// Under "/IM" the caller is on standard input and output whatever the drop file says of the
// port or the speed: a BBS that runs doors on a terminal writes COM0 and speed 0 for remote
// callers too, and a local session would leave that caller before a blank screen.
void ServeCallerOnStandardIo(DoorContext& ctx) {
    Terminal& t = ctx.term;
    t.LocalMode = false;
    ctx.caller.local = false;
    if (!IsValidChannel(t.CurrentChannel)) {
        t.CurrentChannel = 1;
        ctx.caller.channel = 1;
    }
}

// The one place that chooses the driver behind the port table: the line DOOR32.SYS hands
// over, the connection on standard input and output ("/IM"), or the serial devices.
void ChoosePortDriver(DoorContext& ctx) {
    if (ctx.options.door32) {
        // A line that cannot be used gets no driver, so opening the port fails.
        if (Door32LineProblem(ctx).empty()) {
            InstallPortDriver(ctx.term, TakeDoor32Line(ctx.door32Drop));
        }
    } else if (ctx.options.useInt14) {
        InstallPortDriver(ctx.term, ConnectionOnStandardIo());
    } else {
        InstallPortDriver(ctx.term, PortDriverChoice{});
    }
}

void ShowWelcomeScreens(DoorContext& ctx) {
    Terminal& t = ctx.term;
    const CallerIo io = CallerIoOf(t);
    if (ctx.options.quietStart) {
        if (ctx.config.mandatoryListed || !t.LocalMode) {
            ShowInfoScreen(ctx, InfoScreenAnsi::kKeepCallers);
        }
        return;
    }
    ClearScreen(t);
    SendLine(io, "");
    const bool welcomeShown = t.AnsiEnabled
                                  ? ShowFirstDisplayFile(t, {"BALLOTIX.ANS", "BALLOTIX.TXT"})
                                  : ShowFirstDisplayFile(t, {"BALLOTIX.TXT"});
    if (!welcomeShown) ShowBanner(io);
    PressAnyKey(io);
    SendLine(io, "");
    const bool bulletinShown = t.AnsiEnabled
                                   ? ShowFirstDisplayFile(t, {"BLOXBULL.ANS", "BLOXBULL.TXT"})
                                   : ShowFirstDisplayFile(t, {"BLOXBULL.TXT"});
    if (bulletinShown) {
        SendLine(io, "");
        PressAnyKey(io);
    }
}

[[noreturn]] void RunSessionKind(DoorContext& ctx) {
    const SessionOptions& options = ctx.options;
    if (options.editOnly) {
        RunBoothEditor(ctx);
        Halt(0);
    }
    if (options.createOnly) {
        CreateBooth(ctx, options.presetLevel);
        Halt(0);
    }
    if (options.deleteOnly) {
        DeleteBooth(ctx);
        Halt(0);
    }
    bool firstPass = true;
    for (;;) {
        if (firstPass && options.mandatoryAtStart && ctx.config.mandatoryListed &&
            !MandatoryBooths(ctx)) {
            QuitDoor(ctx, QuitConfirm::kWithout);
        }
        firstPass = false;
        MainMenu(ctx);
        QuitDoor(ctx, QuitConfirm::kAsk);  // returns only when the caller wants to stay
    }
}

}  // namespace

void InstallSessionHooks(DoorContext& ctx) {
    Terminal& t = ctx.term;
    t.hooks.KeyWaitHook = [&ctx](int16_t channel) {
        SessionWatchdog(ctx, channel);
        // The time of day on the status bar keeps going while the door waits.
        UpdateStatusClock(ctx.term.screen, *ctx.term.clock);
    };
    t.hooks.sysOpKeyHandler = [&ctx](uint8_t scanCode) { SysOpKeyHandler(ctx, scanCode); };
    t.hooks.statusKeyCheck = [&ctx] { StatusKeyCheck(ctx); };
    t.hooks.updateStatusClock = [&t] { UpdateStatusClock(t.screen, *t.clock); };
    t.hooks.msUntilDeadline = [&ctx] { return WatchdogMsUntilDue(ctx.term, ctx.caller); };
    t.ansi.modeSwitched = [&ctx] { DrawStatusLine(ctx.term, ctx.status); };
    // The exit procedure hands back the one it replaced, so RunToExit runs the whole chain.
    ctx.exitProcedure = [&ctx, previous = std::move(ctx.exitProcedure)](int runErrorNumber) {
        ctx.exitProcedure = previous;
        FatalErrorReport(ctx, runErrorNumber);
    };
}

void RunSession(DoorContext& ctx, const std::vector<std::string>& args) {
    Terminal& t = ctx.term;
    // The caller's time is counted from the very start.
    StartStopwatch(t.stopwatch, *t.clock, 1);
    StartStopwatch(t.stopwatch, *t.clock, 10);
    InstallSessionHooks(ctx);
    SetSessionDefaults(ctx);

    ParseCommandLine(args, ctx.options);
    const SessionOptions& options = ctx.options;
    if (options.testMode) {
        t.LocalMode = true;
        ctx.caller.timeLimit = 100;
    }

    if (!FileExists(options.configFile)) MissingConfiguration(ctx);
    LoadConfig(ctx);
    const DoorSettingsRead settingsRead = LoadDoorSettings(options.configFile);
    ctx.settings = settingsRead.settings;
    if (options.mandatoryAtStart && ctx.config.mandatoryListed) ctx.options.quietStart = true;
    LoadLevels(ctx);

    if (!t.LocalMode) {
        if (options.door32) {
            ReadDoor32DropFile(ctx);
        } else {
            ReadDropFile(ctx);
            if (options.useInt14) ServeCallerOnStandardIo(ctx);
        }
    }
    if (!t.LocalMode) ChoosePortDriver(ctx);
    // No time has gone yet: a first prompt before any key wait shows the caller's whole time,
    // not the 0 of a watchdog that has not counted.
    ctx.minutesLeft = ctx.caller.timeLimit;
    if (!options.useInt14 && !options.door32) ReadPortsFile(ctx.term);
    if (!t.LocalMode) OpenCallerPort(ctx);

    if ((ctx.config.bbsType == 1 && !t.AnsiEnabled) || options.testMode || options.createOnly ||
        options.deleteOnly || options.editOnly) {
        ShowInfoScreen(ctx);
    }
    if (options.testMode || options.createOnly) {
        EnterUserName(ctx.term, ctx.caller, ctx.config);
    } else if (options.editOnly || options.deleteOnly) {
        ctx.caller.name = "SYSOP/AUTHORIZED USER";
        ctx.caller.accessLevel = SysopLevelFor(ctx.config);
    }

    const LocalDateTime now = t.clock->Now();
    WriteLog(ctx, LogRule());
    WriteLog(ctx, "*Ballotix* 3.50: [" + ctx.caller.name + " on at " + TimeText(now) + " on " +
                      DateText(now) + "]");
    WarnOfOpenDataDirectory(ctx);
    for (const std::string& problem : settingsRead.problems) WriteLog(ctx, problem);

    BuildStatusInfo(ctx, ctx.caller.connectSpeed);
    DrawStatusLine(ctx.term, ctx.status);

    WarnOfNarrowWindow(ctx);
    if (!options.createOnly && !options.deleteOnly && !options.editOnly) ShowWelcomeScreens(ctx);
    RunSessionKind(ctx);
}

bool CallerOnStandardIo(const std::vector<std::string>& args) {
    SessionOptions options;
    ParseCommandLine(args, options);
    return options.useInt14 && !options.testMode;
}

int RunDoorToExit(DoorContext& ctx, const std::vector<std::string>& args) {
    return RunToExit(ctx, [&] { RunSession(ctx, args); });
}

int RunToExit(DoorContext& ctx, const std::function<void()>& body) {
    int exitCode = 0;
    int runErrorNumber = 0;
    try {
        body();
    } catch (const ProgramHalt& halt) {
        exitCode = halt.code;
    } catch (const RunError& error) {
        exitCode = runErrorNumber = error.number;
        ctx.runError = error;
    }
    // The exit procedures, newest first; each puts back the one it replaced. One that ends
    // through a halt or a run-time error of its own sets the code for the rest of the chain.
    while (ctx.exitProcedure) {
        const auto procedure = std::move(ctx.exitProcedure);
        ctx.exitProcedure = nullptr;
        try {
            procedure(runErrorNumber);
        } catch (const ProgramHalt& halt) {
            exitCode = halt.code;
            runErrorNumber = 0;
        } catch (const RunError& error) {
            exitCode = runErrorNumber = error.number;
            ctx.runError = error;
        }
    }
    FlushOutput(ctx.term);
    CloseLocalConsole(ctx.term.console);
    return exitCode;
}

}  // namespace ballotix
