#include "door/session/fatal_error.h"

#include <array>
#include <utility>

#include "base/halt.h"
#include "base/text_helpers.h"
#include "door/door_context.h"
#include "door/session/local_screen.h"
#include "door/session/log.h"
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
constexpr uint8_t kLightGrey = 7;

}  // namespace

std::string RunErrorText(int number) {
    for (const auto& [value, text] : kRunErrorTexts) {
        if (value == number) return std::string(text);
    }
    return "Unknown error";
}

void AbortSession(DoorContext& ctx, std::string_view message, int exitCode) {
    Terminal& t = ctx.term;
    const std::string text = CutText(message, kMaxAbortMessage);
    const int16_t channel = t.CurrentChannel;
    if (!t.LocalMode && channel != 0 && IsChannelOpen(t, channel)) {
        // A connected caller is told why, and the line stays up so the BBS gets them back.
        LocalDiagnostic(t, text);
        SetColor(t, channel, "lred");
        SendLine(t, channel, "\x07");
        SendLine(t, channel, text);
        SendLine(t, channel, "");
        CloseChannel(t, channel, false);
        ctx.portOpen = false;  // closed here already; the exit procedure leaves it alone
        Halt(exitCode);
    }
    LocalWriteLine(t, "");
    LocalWriteLine(t, text);
    LocalWriteLine(t, "");
    WriteLog(ctx, text);
    WriteLog(ctx, LogRule());
    Halt(exitCode);
}

void FatalErrorReport(DoorContext& ctx, int runErrorNumber) {
    Terminal& t = ctx.term;
    if (ctx.portOpen) {
        ctx.portOpen = false;
        CloseChannel(t, t.CurrentChannel, false);
    }
    if (runErrorNumber == 0) return;

    // The log may be the very thing that failed: a write that fails here is let go, so the
    // report still reaches the screen and the door still ends with the error's own number.
    TryWriteLog(ctx, "! Fatal Error Occurred");
    TryWriteLog(ctx, "! The error was identified as: " + RunErrorText(runErrorNumber));
    TryWriteLog(ctx, "! Please contact the author if you cannot remedy the problem.");
    TryWriteLog(ctx, "~~~~~~~~");

    // The report is for the SysOp at the machine; the caller sees none of it.
    LocalTextColor(t, kLightGrey);
    LocalWriteLine(t, "\x07Uh-Oh! A Fatal Error Has Occurred!");
    LocalWriteLine(t, "");
    LocalWriteLine(t, "If you can not rememdy the problem, please contact");
    LocalWriteLine(t, "the Ballotix team. Describe what the door was doing");
    LocalWriteLine(t, "when it stopped, and include the error number below");
    LocalWriteLine(t, "and the last lines of the door's log file. The Ballotix");
    LocalWriteLine(t, "team reads every report sent with the program's sources.");
    LocalWriteLine(t, "");
    LocalWriteLine(t, "Please report this information to the author:");
    LocalWriteLine(t, "");
    // On DOS this line also gave the code address of the failure; a Linux process has no
    // such segment:offset worth reporting, so the line names the program instead.
    LocalWriteLine(t, "Runtime error " + IntToStr(runErrorNumber) + " at Ballotix.");
}

}  // namespace ballotix
