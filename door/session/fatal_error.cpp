#include "door/session/fatal_error.h"

#include <unistd.h>

#include <array>
#include <utility>

#include "base/halt.h"
#include "base/text_helpers.h"
#include "door/session/door_context.h"
#include "door/session/local_screen.h"
#include "door/session/log.h"
#include "term/caller_io.h"
#include "term/channel.h"
#include "term/colors.h"
#include "term/output.h"

namespace ballotix {

namespace {

constexpr std::array<std::pair<int, std::string_view>, 38> kRunErrorTexts{{
    {2, "File not found"},
    {3, "Path not found"},
    {4, "Too many open files"},
    {5, "File access denied"},
    {6, "Invalid file handle"},
    {12, "Invalid file access code"},
    {15, "Invalid drive number"},
    {16, "Cannot remove current directory"},
    {17, "Cannot rename across drives"},
    {100, "Disk read error"},
    {102, "File not assigned"},
    {103, "File not open"},
    {104, "File not open for input"},
    {105, "File not open for output"},
    {106, "Error in numeric format"},
    {150, "Disk is write protected"},
    {151, "Unknown unit"},
    {152, "Drive not ready"},
    {153, "Unknown command"},
    {154, "CRC error in data"},
    {155, "Bad drive request structure length"},
    {156, "Disk seek error"},
    {157, "Unknown media type"},
    {158, "Sector not found"},
    {159, "Printer out of paper"},
    {160, "Device write fault"},
    {161, "Device read fault"},
    {162, "Hardware failure/Share violation"},
    {200, "Division by zero"},
    {201, "Range check error"},
    {202, "Stack overflow error"},
    {203, "Heap overflow error"},
    {204, "Invalid pointer operation"},
    {205, "Floating point overflow"},
    {206, "Floating point underflow"},
    {207, "Invalid floating point operation"},
    {208, "Overlay manager not installed"},
    {209, "Overlay file read error"},
}};

constexpr size_t kMaxAbortMessage = 80;
constexpr int kDiskWriteError = 101;
constexpr uint8_t kLightGrey = 7;

}  // namespace

std::string RunErrorText(int number, int osError) {
    for (const auto& [value, text] : kRunErrorTexts) {
        if (value == number) return std::string(text);
    }
    // 101 (a full disk, a failed write) has no text of its own: the system's says it, and
    // without one the run time's name for it.
    if (osError != 0) return SystemErrorText(osError);
    return number == kDiskWriteError ? "Disk write error" : "Unknown error";
}

void SystemLogFailure(DoorContext& ctx, std::string_view text) {
    if (!ctx.systemLog) return;
    // Several nodes log under one name: the node directory tells them apart. A directory's
    // name may hold any byte; like the message, it must not end the entry or drive a terminal.
    std::string node = ctx.options.dropPath;
    if (node.empty()) {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd) != nullptr) node = cwd;
    }
    ctx.systemLog("node " + StripControlChars(node) + ": " + StripControlChars(text));
}

void ReportFailure(DoorContext& ctx, std::string_view text, FailureShown shown) {
    if (shown == FailureShown::kNotYet) {
        LocalFailureLine(ctx.term, text);
    } else {
        LocalDiagnostic(ctx.term, text);
    }
    SystemLogFailure(ctx, text);
}

void AbortSession(DoorContext& ctx, std::string_view message, int exitCode) {
    Terminal& t = ctx.term;
    const CallerIo io = CallerIoOf(t);
    const std::string text = CutText(message, kMaxAbortMessage);
    const int16_t channel = io.channel;
    if (!t.LocalMode && channel != 0 && IsChannelOpen(t, channel)) {
        // A connected caller is told why, and the line stays up so the BBS gets them back.
        ReportFailure(ctx, text, FailureShown::kOnScreenAlready);
        SetColor(io, "lred");
        SendLine(io, "\x07");
        SendLine(io, text);
        SendLine(io, "");
        CloseChannel(t, channel, DtrOnClose::kKeep);
        ctx.portOpen = false;  // closed here already; the exit procedure leaves it alone
        // The session's trace ends with why it ended; a log that cannot take it does not
        // change the exit code the BBS gets.
        TryWriteLog(ctx, text);
        TryWriteLog(ctx, LogRule());
        Halt(exitCode);
    }
    LocalWriteLine(t, "");
    ReportFailure(ctx, text, FailureShown::kNotYet);
    LocalWriteLine(t, "");
    WriteLog(ctx, text);
    WriteLog(ctx, LogRule());
    Halt(exitCode);
}

void FatalErrorReport(DoorContext& ctx, int runErrorNumber) {
    Terminal& t = ctx.term;
    if (ctx.portOpen) {
        ctx.portOpen = false;
        CloseChannel(t, t.CurrentChannel, DtrOnClose::kKeep);
    }
    if (runErrorNumber == 0) return;

    // What failed and why, when the raise knew it: the file and the system's reason.
    RunError error = ctx.runError;
    if (error.number != runErrorNumber) error = RunError{runErrorNumber, {}, 0};
    const std::string text = RunErrorText(runErrorNumber, error.osError);
    const std::string detail = RunErrorDetail(error, text);

    // The log may be the very thing that failed: a write that fails here is let go, so the
    // report still reaches the screen and the door still ends with the error's own number.
    TryWriteLog(ctx, "! Fatal Error Occurred");
    TryWriteLog(ctx, "! The error was identified as: " + text);
    if (!detail.empty()) TryWriteLog(ctx, "! " + detail);
    TryWriteLog(ctx, "! Please contact the author if you cannot remedy the problem.");
    TryWriteLog(ctx, "~~~~~~~~");

    // The report is for the SysOp at the machine (standard error while headless); the
    // caller sees none of it.
    LocalTextColor(t, kLightGrey);
    LocalFailureLine(t, "\x07Uh-Oh! A Fatal Error Has Occurred!");
    LocalFailureLine(t, "");
    LocalFailureLine(t, "If you can not rememdy the problem, please contact");
    LocalFailureLine(t, "the Ballotix team. Describe what the door was doing");
    LocalFailureLine(t, "when it stopped, and include the error number below");
    LocalFailureLine(t, "and the last lines of the door's log file. The Ballotix");
    LocalFailureLine(t, "team reads every report sent with the program's sources.");
    LocalFailureLine(t, "");
    LocalFailureLine(t, "Please report this information to the author:");
    LocalFailureLine(t, "");
    // On DOS this line also gave the code address of the failure; a Linux process has no
    // such segment:offset worth reporting, so the line names the program instead, and the
    // next one what failed.
    const std::string last = "Runtime error " + IntToStr(runErrorNumber) + " at Ballotix.";
    LocalFailureLine(t, last);
    if (!detail.empty()) LocalFailureLine(t, detail);
    SystemLogFailure(ctx, last + " " + text + (detail.empty() ? "" : "; " + detail));
}

}  // namespace ballotix
