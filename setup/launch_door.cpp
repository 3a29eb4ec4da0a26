// Starts the door in one of its local modes, with the terminal handed over and taken back.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "base/text_file.h"
#include "base/text_helpers.h"
#include "setup/launch_door.h"
#include "setup/setup_context.h"
#include "setup/ui_input.h"
#include "term/local_console.h"
#include "term/run_external.h"
#include "term/terminal.h"

namespace ballotix {

namespace {

constexpr std::string_view kDoorProgram = "ballotix";
constexpr int kFileNotFound = 2;
constexpr int kErrorLeft = 5;
constexpr int kErrorRight = 75;

// After the door the terminal shows what the door left. The prompt is drawn over that: only
// the cells that differ from the screen before the launch are sent, and once a key is read
// the whole screen is drawn again.
void KeepDoorScreen(LocalConsole& c) {
    if (!LocalConsoleActive(c)) return;
    c.drawnValid = true;
    c.drawn.cursorVisible = true;  // the door leaves the cursor shown
}

void RedrawWholeScreen(LocalConsole& c) {
    c.drawnValid = false;
}

// The door takes an argument that begins with "/" for a switch and one of two characters or
// fewer for no file name, so an absolute path would be dropped or misread and the door would
// work on another configuration. Such a name goes as the same file seen from the current
// directory.
std::string DoorFileArgument(const std::string& configFile) {
    std::string name = configFile;
    if (!name.empty() && name[0] == '/') {
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd) != nullptr) {
            name = std::filesystem::path(name).lexically_relative(cwd).string();
            if (name.empty()) name = configFile;
        }
    }
    if (name.size() <= 2) name = "./" + name;
    return name;
}

}  // namespace

std::string DosErrorText(int dosError) {
    switch (dosError) {
        case 2:
            return "File not found";
        case 3:
            return "Path not found";
        case 5:
            return "Access denied";
        case 6:
            return "Invalid handle";
        case 8:
            return "Not enough memory";
        case 10:
            return "Invalid environment";
        case 11:
            return "Invalid format";
        case 18:
            return "No more files";
        default:
            return "Error #" + IntToStr(dosError);
    }
}

std::string DoorProgramPath(const SetupContext& ctx) {
    // The door installed with this bxsetup, whatever state it is in: a broken one is reported,
    // not silently replaced by another.
    if (!ctx.programDir.empty()) {
        const std::string beside = ctx.programDir + "/" + std::string(kDoorProgram);
        struct stat st {};
        if (stat(beside.c_str(), &st) == 0) return beside;
    }
    // Relative entries (an empty one included) would make the current directory decide.
    std::string_view path = ctx.searchPath;
    while (!path.empty()) {
        const size_t colon = path.find(':');
        const std::string_view dir = path.substr(0, colon);
        path = colon == std::string_view::npos ? std::string_view() : path.substr(colon + 1);
        if (dir.empty() || dir[0] != '/') continue;
        const std::string candidate = std::string(dir) + "/" + std::string(kDoorProgram);
        struct stat st {};
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

std::vector<std::string> DoorArguments(std::string_view switchText, const std::string& configFile) {
    std::vector<std::string> args;
    const char which = switchText.size() >= 2 ? switchText[1] : ' ';
    switch (which) {
        case 'C':
            args = {"/C", "/T"};
            break;
        case 'D':
            args = {"/D", "/T"};
            break;
        case 'E':
            args = {"/E", "/T"};
            break;
        default:
            args = {"/T"};
            break;
    }
    args.push_back(DoorFileArgument(configFile));
    return args;
}

void LaunchDoor(SetupContext& ctx, std::string_view switchText, std::string_view description) {
    TextUi& ui = ctx.ui;
    ScreenModel& s = ui.term.screen;
    SaveScreen(ui, 1);

    // Argument by argument, never through a shell: no file name can become a command.
    const std::string door = DoorProgramPath(ctx);
    const int error = door.empty()
                          ? kFileNotFound
                          : RunChildProgram(ui.term, kNoCallerChannel,
                                            ChildProgram{door, ProgramSearch::kExactPath,
                                                         DoorArguments(switchText, ctx.configFile),
                                                         HeadlessErrors::kInherited});
    if (ctx.mouseWanted) SetMouseReports(ui.term.console, MouseMode::kReportClicks);
    DropPendingInput(ui);

    if (error != 0) {
        OpenWindow(ui, kErrorLeft, 10, kErrorRight, 13, kBlack, kRed, FrameStyle::kDoubleTop);
        WriteCenteredIn(s, kErrorLeft, kErrorRight, 11, kBlack, kRed,
                        "Dos Error (" + DosErrorText(error) + ").");
        WriteCenteredIn(s, kErrorLeft, kErrorRight, 12, kBlack, kRed,
                        "To " + std::string(description) + ", run BALLOTIX " + ctx.configFile +
                            " " + std::string(switchText) + " /T from DOS.");
        WaitKey(ui);
        CloseWindow(ui);
    } else {
        KeepDoorScreen(ui.term.console);
        // The door's last line may stand on the bottom row without a line end: the prompt
        // goes on a fresh line below it.
        WriteLineEnd(ui.term.console);
    }
    WriteAt(s, 1, 25, kWhite, kBlack, "Press any key to continue...");
    WaitKey(ui);
    RestoreScreen(ui, 1);
    DisposeScreen(ui, 1);
    RedrawWholeScreen(ui.term.console);
}

}  // namespace ballotix
