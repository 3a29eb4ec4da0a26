#include "door/session/dos_shell.h"

#include <unistd.h>

#include <climits>
#include <string>

#include "base/text_helpers.h"
#include "door/session/local_screen.h"
#include "door/session/status_bar.h"
#include "term/caller_io.h"
#include "term/colors.h"
#include "term/local_console.h"
#include "term/output.h"
#include "term/run_external.h"

namespace ballotix {

namespace {

constexpr int kWaitMessageMs = 50;
constexpr uint8_t kRed = 4;
constexpr uint8_t kLightMagenta = 13;

// Empty when the directory cannot be named (it was removed under us): then nothing is
// changed back.
std::string CurrentDirectory() {
    char buffer[PATH_MAX];
    if (getcwd(buffer, sizeof buffer) == nullptr) return "";
    return buffer;
}

}  // namespace

void DosShell(Terminal& t, StatusInfo& status) {
    const CallerIo io = CallerIoOf(t);
    const int16_t channel = io.channel;
    // A second Alt-J typed while the shell is being started is not a second shell.
    if (status.inShell) return;
    status.inShell = true;

    ClearWindow(t.screen);
    SendLine(io, CodeLWhite(t) + "Please wait a moment...");
    Delay(t, kWaitMessageMs);
    LocalTextColor(t, kLightMagenta);
    LocalWriteLine(t, "Ballotix DOS shell.");
    SetCursorVisible(t.screen, CursorVisibility::kShown);
    const std::string directory = CurrentDirectory();

    const int dosError = RunExternal(t, channel, ExternalProgram::kShell, "", "");
    if (dosError != 0) {
        LocalTextColor(t, kRed);
        LocalWriteLine(
            t, "Dos Error: " + IntToStr(dosError) + ". Shell not possible, resuming program.");
    } else {
        ClearWindow(t.screen);
    }
    if (!directory.empty() && chdir(directory.c_str()) != 0) {
        // The directory is gone; the door goes on from wherever it is.
    }

    SendText(io, CodeLWhite(t) + "Thanks for waiting.");
    if (status.inChat) SetColor(io, "lcyan");
    SetCursorVisible(t.screen, CursorVisibility::kShown);
    DrawStatusLine(t, status);
    status.inShell = false;
}

}  // namespace ballotix
